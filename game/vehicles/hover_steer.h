#pragma once
// Steering of the hover car: the steer input, softened with speed, becomes a turning
// demand on the steered hover points; optionally turns a visible part too.

#include <vector>

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/math/animation_curve.h"
#include "engine/math/vector3.h"
#include "game/vehicles/hover_wheel.h"
#include "game/vehicles/vehicle_step_order.h"

namespace game {

class VehicleParent;

class HoverSteer : public engine::Component {
 public:
  static constexpr int kExecutionOrder = vehicle_order::kSteering;

  float steerRate = 1.0f;
  float steerAmount = 0.0f;
  /// Steering by forward speed (stretched by steerCurveStretch).
  engine::AnimationCurve steerCurve = engine::AnimationCurve::Linear(0, 1, 30, 0.1f);
  float steerCurveStretch = 1.0f;
  std::vector<engine::Ref<HoverWheel>> steeredWheels;
  /// Turn this object about its local y with the steering.
  bool rotate = false;
  float maxDegreesRotation = 0.0f;
  float rotationOffset = 0.0f;
  float steerRot = 0.0f;

  void Start() override;
  void FixedUpdate() override;

 private:
  engine::Ref<VehicleParent> vp_;
};

}  // namespace game
