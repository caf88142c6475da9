#pragma once
// The city's sound player: every shared clip, a one-shot source on its own object, the
// day and night ambience loops and the music sources.

#include <vector>

#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_source.h"
#include "engine/core/component.h"
#include "engine/core/ref.h"

namespace game {

class AudioManager : public engine::Component {
 public:
  using Clip = engine::AudioClipPtr;
  using Clips = std::vector<engine::AudioClipPtr>;

  static AudioManager* Instance();

  // Clips, set in the scene.
  Clip grenadeSound, slap, punch, woosh, DigiButton, shoot, wasted, happySong, beatBox, shockSound, runMusic, cash,
      orderSound, shutter, tick, rocketLaunch, throwSound, blip, Dun, cycleJump, door, golfHit, jumpScare, thunder,
      plane, wind, wooshLong, missionComplete, pizza, thisCarCan, crickets, machineGunStart, machineGunEnd,
      zombieModeStart, jingle, RocketLockBlip, heliBullet, missileLaunch, zap;
  Clips manScream, fearSounds, carManHits, collisionHits, spookySounds, horns, carMemes, taxiGreetings, taxiByes,
      happyCheers, gestureSounds, popoStopScreams, zombieScream;

  // Sources, set in the scene.
  engine::Ref<engine::AudioSource> dayAmb, nightAmb;
  engine::Ref<engine::AudioSource> driftMusic, crazyTaxiMusic, danceMusic, gangMusic;

  void Awake() override;
  void OnDestroy() override;
  /// Fades the ambience loops toward day, night or (during a character switch) silence.
  void Update() override;

  /// Plays `clip` once on the manager's own source; sounds overlap.
  void PlayGlobalAudio(const Clip& clip);
  /// Plays one of the city's clips (`&AudioManager::cash`) when the city has a sound player.
  static void Play(Clip AudioManager::*clip);
  void PlayBlip();
  void PlayGrenadeSound();
  void PlayZap();
  void PlayRandomSpooky();
  void PlayRandomCarAHit();
  void PlayRandomTaxiGreeting();
  void PlayRandomTaxiGoodByes();
  void PlayRandomHappyCheer();
  Clip GetRandomScream() const;
  Clip GetZombieScream() const;
  Clip GetRandomCollision() const;
  /// A uniformly random clip of `clips`; null, with a log line, when there is none.
  Clip GetRandomFromArray(const Clips& clips) const;
  /// A random clip of carManHits other than its last entry.
  Clip GetRandomThud() const;
  /// The car dealer's line, followed 2.8 s later by a random car meme.
  void PlayCarSalesman();

  const engine::MethodTable& Methods() const override;

 private:
  void PlayCarMeme();

  engine::Ref<engine::AudioSource> aud;
};

}  // namespace game
