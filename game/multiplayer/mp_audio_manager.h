#pragma once
// The match's one-shot sounds: the countdown blip, a player joining or leaving, the
// result, and the last minute's music.

#include <vector>

#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_source.h"
#include "engine/core/component.h"
#include "engine/core/ref.h"

namespace game {

class MPAudioManager : public engine::Component {
 public:
  static MPAudioManager* Instance();

  engine::AudioClipPtr blip, join, leave, victory, defeat;
  /// Fight sounds: hits, kills, badges, throws, guns, pick-ups, the power-up.
  engine::AudioClipPtr fleshHit, bonk, slap, woosh, dun, badgeSound, targetDestroyed, pickUp, grenade, crickets, nani,
      switchGunSound, machineGunStart, machineGunEnd;
  std::vector<engine::AudioClipPtr> screams;
  /// The last minute's music, looping until the match ends.
  engine::Ref<engine::AudioSource> gangMusic;

  void Awake() override;
  void OnDestroy() override;

  void PlayBlip() { Play(blip); }
  void PlayJoin() { Play(join); }
  void PlayLeave() { Play(leave); }
  void PlayVictory() { Play(victory); }
  void PlayDefeat() { Play(defeat); }
  /// One sound at full volume wherever the listener is.
  void PlayGlobalAudio(const engine::AudioClipPtr& clip) { Play(clip); }
  void PlayGrenadeSound() { Play(grenade); }
  /// A random scream; null when there are none.
  engine::AudioClipPtr GetRandomScream() const;
  /// Starts the last minute's music once.
  void StartLastMinute();
  /// The music plays out without looping.
  void StopLooping();

 private:
  void Play(const engine::AudioClipPtr& clip);
  engine::Ref<engine::AudioSource> aud_;
};

}  // namespace game
