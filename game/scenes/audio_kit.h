#pragma once
// Placeholder clips (no sample files ship yet: each is a short generated tone named after
// its field) and the clip fields that the city's and the match's sound players share.

#include <string>
#include <vector>

#include "engine/audio/audio_clip.h"

namespace game::audio_kit {

/// A tone of `seconds`, its pitch picked from the name so placeholders differ by ear.
engine::AudioClipPtr Tone(const std::string& name, float seconds = 0.4f);
/// `count` tones named "<name> 0", "<name> 1", ...
std::vector<engine::AudioClipPtr> Tones(const std::string& name, int count);

/// Fills the one-shots and pick lists that both sound players carry under the same names.
template <class Manager>
void FillSharedClips(Manager& a) {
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
  a.cycleJump = Tone("cycleJump");
  a.door = Tone("door");
  a.jumpScare = Tone("jumpScare", 1.0f);
  a.thunder = Tone("thunder", 2.0f);
  a.plane = Tone("plane", 2.0f);
  a.wind = Tone("wind", 2.0f);
  a.wooshLong = Tone("wooshLong", 1.5f);
  a.missionComplete = Tone("missionComplete", 1.5f);
  a.thisCarCan = Tone("thisCarCan", 2.5f);
  a.crickets = Tone("crickets", 2.0f);
  a.machineGunStart = Tone("machineGunStart", 0.3f);
  a.machineGunEnd = Tone("machineGunEnd", 0.3f);
  a.RocketLockBlip = Tone("RocketLockBlip", 0.1f);
  a.heliBullet = Tone("heliBullet", 0.2f);
  a.missileLaunch = Tone("missileLaunch", 0.8f);
  a.manScream = Tones("manScream", 4);
  a.fearSounds = Tones("fearSounds", 3);
  a.carManHits = Tones("carManHits", 3);
  a.collisionHits = Tones("collisionHits", 3);
  a.spookySounds = Tones("spookySounds", 3);
  a.horns = Tones("horns", 3);
  a.carMemes = Tones("carMemes", 3);
  a.happyCheers = Tones("happyCheers", 3);
  a.gestureSounds = Tones("gestureSounds", 6);  // one per greeting gesture
  a.popoStopScreams = Tones("popoStopScreams", 3);
}

}  // namespace game::audio_kit
