/*
 * Plays the sounds of a match on the AudioSource beside this component. Named requests and random
 * picks end in Play, which drops the request when the source or the clip is missing, so callers
 * need no checks. The last minute's music runs apart from that, on its own source, and the active
 * state of that source's object records whether it was started.
 */
#include "game/multiplayer/mp_audio_manager.h"

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "game/core/progress_manager.h"
#include "game/fx/clip_picker.h"

namespace game {

namespace {
constexpr float kCarMemeDelay = 2.8f;
constexpr const char* kOwner = "MPAudioManager";
}  // namespace

MPAudioManager* MPAudioManager::Instance() { return engine::Singleton<MPAudioManager>::Get(); }

void MPAudioManager::Awake() {
  engine::Singleton<MPAudioManager>::Set(this);
  aud_ = engine::Ref<engine::AudioSource>(GetComponent<engine::AudioSource>());
}

void MPAudioManager::OnDestroy() { engine::Singleton<MPAudioManager>::ClearIf(this); }

void MPAudioManager::Play(const Clip& clip) {
  if (engine::AudioSource* source = aud_.get(); source != nullptr && clip) source->PlayOneShot(clip);
}

MPAudioManager::Clip MPAudioManager::GetRandomScream() const {
  const ProgressManager* progress = ProgressManager::Instance();
  // The event alone is not enough: with `oof` unset, the pick falls through to the ordinary list.
  if (progress != nullptr && progress->event_april_fools && oof) return oof;
  return manScream.empty() ? nullptr : ClipPicker::Random(manScream, kOwner);
}

void MPAudioManager::PlayRandomHappyCheer() { Play(GetRandomFromArray(happyCheers)); }

MPAudioManager::Clip MPAudioManager::GetRandomFromArray(const Clips& clips) const { return ClipPicker::Random(clips, kOwner); }

void MPAudioManager::PlayRandomSpooky() { Play(GetRandomFromArray(spookySounds)); }
void MPAudioManager::PlayRandomCarAHit() { Play(GetRandomFromArray(carManHits)); }
MPAudioManager::Clip MPAudioManager::GetRandomThud() const { return ClipPicker::AllButLast(carManHits, kOwner); }
MPAudioManager::Clip MPAudioManager::GetRandomCollision() const { return GetRandomFromArray(collisionHits); }

void MPAudioManager::PlayCarSalesman() {
  Play(thisCarCan);
  // The string has to match the key in Methods(), so rename both together.
  Invoke("PlayCarMeme", kCarMemeDelay);
}

void MPAudioManager::PlayCarMeme() { Play(GetRandomFromArray(carMemes)); }

void MPAudioManager::StartLastMinute() {
  engine::AudioSource* music = gangMusic.get();
  // An active object counts as already started, so the scene must keep it inactive until the last
  // minute.
  if (music == nullptr || music->gameObject()->activeSelf()) return;
  music->gameObject()->SetActive(true);
  music->loop = true;
  music->Play();
}

void MPAudioManager::StopLooping() {
  // Clearing the loop flag, rather than stopping the source, lets the current pass finish.
  if (engine::AudioSource* music = gangMusic.get()) music->loop = false;
}

const engine::MethodTable& MPAudioManager::Methods() const {
  static const engine::MethodTable table =
      engine::MethodTable::Of<MPAudioManager>("MPAudioManager", {{"PlayCarMeme", &MPAudioManager::PlayCarMeme}});
  return table;
}

}  // namespace game
