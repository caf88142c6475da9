/*
 * Plays shared one-shot clips for the city and fades two ambience loops to suit the time of day.
 * Awake registers the instance and settles on a source, and the Play methods end in
 * PlayGlobalAudio, which plays on it. The GetRandom methods only choose a clip and return it, so
 * the caller decides where it sounds. Update works on the ambience volumes alone.
 */
#include "game/fx/audio_manager.h"

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/time.h"
#include "engine/math/mathf.h"
#include "game/core/game_manager.h"
#include "game/fx/clip_picker.h"
#include "game/fx/fx_manager.h"

namespace game {

namespace {

constexpr float kDayVolume = 0.03f;
constexpr float kNightVolume = 0.1f;
constexpr float kFadeRate = 1.0f;
constexpr float kSwitchFadeRate = 3.0f;

// The step caps the change per call and the volume stops at the target. At 1 per second the night
// loop needs 0.1 s to fall from 0.1 to 0; at the switching rate of 3 it needs about 0.033 s.
void FadeToward(const engine::Ref<engine::AudioSource>& source, float target, float step) {
  if (engine::AudioSource* s = source.get()) s->volume = engine::Mathf::MoveTowards(s->volume, target, step);
}

}  // namespace

AudioManager* AudioManager::Instance() { return engine::Singleton<AudioManager>::Get(); }

void AudioManager::Awake() {
  engine::Singleton<AudioManager>::Set(this);
  engine::AudioSource* own = GetComponent<engine::AudioSource>();
  aud = own != nullptr ? own : gameObject()->AddComponent<engine::AudioSource>();
}

void AudioManager::OnDestroy() { engine::Singleton<AudioManager>::ClearIf(this); }

void AudioManager::Update() {
  const float dt = engine::Time::deltaTime();
  const GameManager* hub = GameManager::Instance();
  // Tested first and left early, so that the day and night fades below cannot raise a loop again
  // in the same frame.
  if (hub != nullptr && hub->IsSwitching) {
    FadeToward(dayAmb, 0.0f, dt * kSwitchFadeRate);
    FadeToward(nightAmb, 0.0f, dt * kSwitchFadeRate);
    return;
  }
  const FxManager* fx = FxManager::Instance();
  // Without an FxManager it counts as day.
  const bool day = fx == nullptr || fx->IsDay;
  FadeToward(dayAmb, day ? kDayVolume : 0.0f, dt * kFadeRate);
  FadeToward(nightAmb, day ? 0.0f : kNightVolume, dt * kFadeRate);
}

// Taking a member pointer lets callers name a clip without having an instance; when there is none,
// the call does nothing.
void AudioManager::Play(Clip AudioManager::*clip) {
  if (AudioManager* audio = Instance()) audio->PlayGlobalAudio(audio->*clip);
}

void AudioManager::PlayGlobalAudio(const Clip& clip) {
  engine::AudioSource* source = aud.get();
  if (source == nullptr) return;
  if (!clip) {
    engine::Log::Warning("AudioManager: no clip to play");
    return;
  }
  source->PlayOneShot(clip);
}

void AudioManager::PlayBlip() { PlayGlobalAudio(RocketLockBlip); }
void AudioManager::PlayGrenadeSound() { PlayGlobalAudio(grenadeSound); }
void AudioManager::PlayZap() { PlayGlobalAudio(zap); }
// An empty list gives a null clip, which PlayGlobalAudio refuses, so the random Play methods need
// no check of their own.
void AudioManager::PlayRandomSpooky() { PlayGlobalAudio(GetRandomFromArray(spookySounds)); }
void AudioManager::PlayRandomCarAHit() { PlayGlobalAudio(GetRandomFromArray(carManHits)); }
void AudioManager::PlayRandomTaxiGreeting() { PlayGlobalAudio(GetRandomFromArray(taxiGreetings)); }
void AudioManager::PlayRandomTaxiGoodByes() { PlayGlobalAudio(GetRandomFromArray(taxiByes)); }
void AudioManager::PlayRandomHappyCheer() { PlayGlobalAudio(GetRandomFromArray(happyCheers)); }
AudioManager::Clip AudioManager::GetRandomScream() const { return GetRandomFromArray(manScream); }
AudioManager::Clip AudioManager::GetZombieScream() const { return GetRandomFromArray(zombieScream); }
AudioManager::Clip AudioManager::GetRandomCollision() const { return GetRandomFromArray(collisionHits); }

AudioManager::Clip AudioManager::GetRandomFromArray(const Clips& clips) const {
  return ClipPicker::Random(clips, "AudioManager");
}

// The order of carManHits matters here: its last entry is left out, and fewer than two entries
// give null.
AudioManager::Clip AudioManager::GetRandomThud() const { return ClipPicker::AllButLast(carManHits, "AudioManager"); }

void AudioManager::PlayCarSalesman() {
  PlayGlobalAudio(thisCarCan);
  // The delay is fixed and does not follow the length of thisCarCan, so a longer clip there would
  // run into the meme.
  Invoke("PlayCarMeme", 2.8f);
}

void AudioManager::PlayCarMeme() { PlayGlobalAudio(GetRandomFromArray(carMemes)); }

const engine::MethodTable& AudioManager::Methods() const {
  static const engine::MethodTable table = engine::MethodTable::Of<AudioManager>(
      "AudioManager",
      {{"PlayCarSalesman", &AudioManager::PlayCarSalesman}, {"PlayCarMeme", &AudioManager::PlayCarMeme}});
  return table;
}

}  // namespace game
