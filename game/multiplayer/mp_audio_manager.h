#pragma once
// The match's sound player: one-shots on its own source, random picks from clip lists
// (the same picks as the city's player), the countdown blip, a player joining or leaving,
// the result and the last minute's music.

#include <vector>

#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_source.h"
#include "engine/core/component.h"
#include "engine/core/ref.h"

namespace game {

class MPAudioManager : public engine::Component {
 public:
  using Clip = engine::AudioClipPtr;
  using Clips = std::vector<engine::AudioClipPtr>;

  static MPAudioManager* Instance();

  // One-shot clips, set in the scene (the clips nothing in a match plays may stay empty).
  Clip grenadeSound, slap, bonk, punch, woosh, DigiButton, shoot, wasted, happySong, beatBox, shockSound, runMusic, cash,
      orderSound, shutter, tick, rocketLaunch, throwSound, blip, dun, cycleJump, door, golfHit, jumpScare, thunder, plane,
      wind, wooshLong, missionComplete, pizza, thisCarCan, crickets, machineGunStart, machineGunEnd, RocketLockBlip,
      heliBullet, missileLaunch, join, leave, targetDestroyed, pickUp, switchGunSound, fleshHit, badgeSound, danceClip,
      victory, defeat, nani;
  /// Lists for random picks; every list picked from holds a clip (carManHits two).
  Clips manScream, fearSounds, carManHits, collisionHits, spookySounds, horns, carMemes, happyCheers, gestureSounds,
      popoStopScreams;
  /// Sources, set in the scene. The ambience loops are not driven in a match.
  engine::Ref<engine::AudioSource> dayAmb, nightAmb, driftMusic, danceMusic;
  /// The last minute's music, looping until the match ends.
  engine::Ref<engine::AudioSource> gangMusic;
  /// The April Fools scream.
  Clip oof;

  void Awake() override;
  void OnDestroy() override;

  /// The rocket lock and the clock's last seconds.
  void PlayBlip() { Play(RocketLockBlip); }
  void PlayJoin() { Play(join); }
  void PlayLeave() { Play(leave); }
  void PlayVictory() { Play(victory); }
  void PlayDefeat() { Play(defeat); }
  /// One sound at full volume wherever the listener is.
  void PlayGlobalAudio(const Clip& clip) { Play(clip); }
  void PlayGrenadeSound() { Play(grenadeSound); }
  /// A bullet hitting an avatar.
  void PlayFleshHit() { Play(fleshHit); }
  /// `oof` during the April Fools event, else a random scream; null when there is none.
  Clip GetRandomScream() const;
  void PlayRandomHappyCheer();
  /// A random clip of `clips`; null (logged) when there is none.
  Clip GetRandomFromArray(const Clips& clips) const;
  void PlayRandomSpooky();
  void PlayRandomCarAHit();
  /// A random clip of carManHits but its last.
  Clip GetRandomThud() const;
  Clip GetRandomCollision() const;
  /// The car dealer's line, then a car meme 2.8 s later.
  void PlayCarSalesman();
  void PlayCarMeme();
  /// Starts the last minute's music once.
  void StartLastMinute();
  /// The music plays out without looping.
  void StopLooping();

  const engine::MethodTable& Methods() const override;

 private:
  void Play(const Clip& clip);
  engine::Ref<engine::AudioSource> aud_;
};

}  // namespace game
