#pragma once
// The engine of the hover car: throttle and boost become a target speed and force on
// every hover point; the points float only with the ignition on and the engine alive.

#include <cstdint>
#include <vector>

#include "engine/core/ref.h"
#include "engine/math/animation_curve.h"
#include "game/vehicles/hover_wheel.h"
#include "game/vehicles/motor.h"

namespace game {

class HoverMotor : public Motor {
 public:
  /// Range of the height slider.
  int32_t minHeight = 1, maxHeight = 4;
  /// Drive force by forward speed; the time of its last key is the top speed.
  engine::AnimationCurve forceCurve = engine::AnimationCurve::EaseInOut(0.0f, 1.0f, 50.0f, 0.0f);
  /// Its hover points.
  std::vector<engine::Ref<HoverWheel>> wheels;

  void FixedUpdate() override;
  void Update() override;
};

}  // namespace game
