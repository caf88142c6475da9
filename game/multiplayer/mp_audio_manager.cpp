#include "game/multiplayer/mp_audio_manager.h"

#include <algorithm>

#include "engine/core/engine.h"
#include "engine/core/random.h"
#include "engine/core/game_object.h"

namespace game {

MPAudioManager* MPAudioManager::Instance() { return engine::Singleton<MPAudioManager>::Get(); }

void MPAudioManager::Awake() {
  engine::Singleton<MPAudioManager>::Set(this);
  aud_ = engine::Ref<engine::AudioSource>(GetComponent<engine::AudioSource>());
}

void MPAudioManager::OnDestroy() { engine::Singleton<MPAudioManager>::ClearIf(this); }

void MPAudioManager::Play(const engine::AudioClipPtr& clip) {
  if (engine::AudioSource* source = aud_.get(); source != nullptr && clip) source->PlayOneShot(clip);
}

engine::AudioClipPtr MPAudioManager::GetRandomScream() const {
  if (screams.empty()) return nullptr;
  const int i = engine::Random::Range(0, static_cast<int>(screams.size()));
  return screams[static_cast<size_t>(std::clamp(i, 0, static_cast<int>(screams.size()) - 1))];
}

void MPAudioManager::StartLastMinute() {
  engine::AudioSource* music = gangMusic.get();
  if (music == nullptr || music->gameObject()->activeSelf()) return;
  music->gameObject()->SetActive(true);
  music->loop = true;
  music->Play();
}

void MPAudioManager::StopLooping() {
  if (engine::AudioSource* music = gangMusic.get()) music->loop = false;
}

}  // namespace game
