// The city's sound player and its clips. No sample files ship yet, so every clip is a
// short generated tone named after its field.

#include <string>

#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_source.h"
#include "engine/core/game_object.h"
#include "game/fx/audio_manager.h"
#include "game/scenes/audio_kit.h"
#include "game/scenes/city_scene.h"

namespace game {

namespace {

using audio_kit::Tone;
using audio_kit::Tones;

// Each loop gets a child object with a source of its own, so its volume and playback can change
// without touching the others. The object's name also names its eight-second tone.
engine::Ref<engine::AudioSource> Loop(engine::GameObject& parent, const std::string& name, float volume,
                                      bool playOnAwake) {
  engine::GameObject* object = engine::GameObject::Create(name, parent.transform());
  auto* source = object->AddComponent<engine::AudioSource>();
  source->clip = Tone(name, 8.0f);
  source->loop = true;
  source->volume = volume;
  source->playOnAwake = playOnAwake;
  return source;
}

}  // namespace

void BuildCityAudio() {
  engine::GameObject* root = engine::GameObject::Create("AudioManager");
  root->AddComponent<engine::AudioSource>()->playOnAwake = false;
  auto* audio = root->AddComponent<AudioManager>();

  AudioManager& a = *audio;
  // The shared clips go in first, so a city clip assigned below wins wherever both set the same
  // field.
  audio_kit::FillSharedClips(a);
  a.Dun = Tone("Dun");
  a.golfHit = Tone("golfHit", 0.2f);
  a.pizza = Tone("pizza");
  a.zombieModeStart = Tone("zombieModeStart", 1.5f);
  a.jingle = Tone("jingle", 1.5f);
  a.zap = Tone("zap", 0.5f);
  a.taxiGreetings = Tones("taxiGreetings", 3);
  a.taxiByes = Tones("taxiByes", 3);
  a.zombieScream = Tones("zombieScream", 3);

  // Both ambiences start with the scene at volume zero, running but silent until their volume is
  // raised. The music loops are the reverse: they have an audible 0.5 but don't start by
  // themselves.
  a.dayAmb = Loop(*root, "DayAmbience", 0.0f, true);
  a.nightAmb = Loop(*root, "NightAmbience", 0.0f, true);
  a.driftMusic = Loop(*root, "DriftMusic", 0.5f, false);
  a.crazyTaxiMusic = Loop(*root, "CrazyTaxiMusic", 0.5f, false);
  a.danceMusic = Loop(*root, "DanceMusic", 0.5f, false);
  a.gangMusic = Loop(*root, "GangMusic", 0.5f, false);
}

}  // namespace game
