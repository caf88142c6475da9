#pragma once
// Air control of a car. Only the members the stunt mode uses so far.

#include "engine/core/component.h"
#include "engine/math/vector3.h"

namespace game {

class FlipControl : public engine::Component {
 public:
  /// How strongly the car rights itself in the air.
  engine::Vector3 rotationCorrection;
  /// The correction the scene set, stored on the first frame.
  engine::Vector3 rotCorrectionIni;

  void Awake() override { rotCorrectionIni = rotationCorrection; }
  /// The correction back to the scene's value, or off.
  void EnabeRC(bool enable) { rotationCorrection = enable ? rotCorrectionIni : engine::Vector3::zero(); }
};

}  // namespace game
