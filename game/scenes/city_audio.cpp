// The city's sound player and its clips. No sample files ship yet, so every clip is a
// short generated tone named after its field.

#include <string>

#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_source.h"
#include "engine/core/game_object.h"
#include "game/fx/audio_manager.h"
#include "game/scenes/city_scene.h"

namespace game {

namespace {

engine::AudioClipPtr Tone(const std::string& name, float seconds = 0.4f) {
  // A distinct pitch per name keeps the placeholders apart by ear.
  const float hz = 220.0f + static_cast<float>(std::hash<std::string>{}(name) % 660);
  return engine::AudioClip::Generate(name, seconds, hz);
}

AudioManager::Clips Tones(const std::string& name, int count) {
  AudioManager::Clips clips;
  for (int i = 0; i < count; ++i) clips.push_back(Tone(name + " " + std::to_string(i)));
  return clips;
}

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
  a.grenadeSound = Tone("grenadeSound", 1.2f);
  a.slap = Tone("slap");
  a.punch = Tone("punch");
  a.woosh = Tone("woosh");
  a.DigiButton = Tone("DigiButton", 0.1f);
  a.shoot = Tone("shoot", 0.2f);
  a.wasted = Tone("wasted", 2.0f);
  a.happySong = Tone("happySong", 3.0f);
  a.beatBox = Tone("beatBox", 3.0f);
  a.shockSound = Tone("shockSound");
  a.runMusic = Tone("runMusic", 4.0f);
  a.cash = Tone("cash");
  a.orderSound = Tone("orderSound");
  a.shutter = Tone("shutter", 0.2f);
  a.tick = Tone("tick", 0.1f);
  a.rocketLaunch = Tone("rocketLaunch", 0.8f);
  a.throwSound = Tone("throwSound");
  a.blip = Tone("blip", 0.1f);
  a.Dun = Tone("Dun");
  a.cycleJump = Tone("cycleJump");
  a.door = Tone("door");
  a.golfHit = Tone("golfHit", 0.2f);
  a.jumpScare = Tone("jumpScare", 1.0f);
  a.thunder = Tone("thunder", 2.0f);
  a.plane = Tone("plane", 2.0f);
  a.wind = Tone("wind", 2.0f);
  a.wooshLong = Tone("wooshLong", 1.5f);
  a.missionComplete = Tone("missionComplete", 1.5f);
  a.pizza = Tone("pizza");
  a.thisCarCan = Tone("thisCarCan", 2.5f);
  a.crickets = Tone("crickets", 2.0f);
  a.machineGunStart = Tone("machineGunStart", 0.3f);
  a.machineGunEnd = Tone("machineGunEnd", 0.3f);
  a.zombieModeStart = Tone("zombieModeStart", 1.5f);
  a.jingle = Tone("jingle", 1.5f);
  a.RocketLockBlip = Tone("RocketLockBlip", 0.1f);
  a.heliBullet = Tone("heliBullet", 0.2f);
  a.missileLaunch = Tone("missileLaunch", 0.8f);
  a.zap = Tone("zap", 0.5f);
  a.manScream = Tones("manScream", 4);
  a.fearSounds = Tones("fearSounds", 3);
  a.carManHits = Tones("carManHits", 3);
  a.collisionHits = Tones("collisionHits", 3);
  a.spookySounds = Tones("spookySounds", 3);
  a.horns = Tones("horns", 3);
  a.carMemes = Tones("carMemes", 3);
  a.taxiGreetings = Tones("taxiGreetings", 3);
  a.taxiByes = Tones("taxiByes", 3);
  a.happyCheers = Tones("happyCheers", 3);
  a.gestureSounds = Tones("gestureSounds", 6);  // one per greeting gesture
  a.popoStopScreams = Tones("popoStopScreams", 3);
  a.zombieScream = Tones("zombieScream", 3);

  a.dayAmb = Loop(*root, "DayAmbience", 0.0f, true);
  a.nightAmb = Loop(*root, "NightAmbience", 0.0f, true);
  a.driftMusic = Loop(*root, "DriftMusic", 0.5f, false);
  a.crazyTaxiMusic = Loop(*root, "CrazyTaxiMusic", 0.5f, false);
  a.danceMusic = Loop(*root, "DanceMusic", 0.5f, false);
  a.gangMusic = Loop(*root, "GangMusic", 0.5f, false);
}

}  // namespace game
