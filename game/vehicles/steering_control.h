#pragma once
// Speed-limited steering: turns the steering input into the steered suspensions' smoothed
// steer values, and turns the steering-wheel model when it sits on one.

#include <vector>

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/math/animation_curve.h"
#include "game/vehicles/vehicle_step_order.h"

namespace game {

class Suspension;
class VehicleParent;

class SteeringControl : public engine::Component {
 public:
  static constexpr int kExecutionOrder = vehicle_order::kSteering;

  /// How fast the wheels and the model follow.
  float steerRate = 0.1f;
  float steerAmount = 0.0f;
  /// Share of the steering allowed at a forward speed.
  engine::AnimationCurve steerCurve = engine::AnimationCurve::Linear(0.0f, 1.0f, 30.0f, 0.1f);
  bool limitSteer = true;
  float steerCurveStretch = 1.0f;
  /// Limit by the speed's size, so reversing is limited too.
  bool applyInReverse = true;
  std::vector<engine::Ref<Suspension>> steeredWheels;
  /// Turn this object as a steering-wheel model.
  bool rotate = false;
  float maxDegreesRotation = 0.0f;
  float rotationOffset = 0.0f;
  float steerRot = 0.0f;

  engine::Ref<VehicleParent> vp;

  void Start() override;
  void FixedUpdate() override;
  void Update() override;
};

}  // namespace game
