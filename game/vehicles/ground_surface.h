#pragma once
// One kind of ground a wheel can stand on: its grip, whether tyres always leave marks
// on it, whether a bare rim throws sparks, and its screech sounds.

#include <string>

#include "engine/audio/audio_clip.h"

namespace game {

struct GroundSurface {
  std::string name = "Surface";
  /// Take the grip of the collider's physics material in place of `friction`.
  bool useColliderFriction = false;
  float friction = 1.0f;
  bool alwaysScrape = false;
  bool leaveSparks = false;
  /// Screeches of a tyre, a bare rim, and both together.
  engine::AudioClipPtr tireSnd, rimSnd, tireRimSnd;
};

}  // namespace game
