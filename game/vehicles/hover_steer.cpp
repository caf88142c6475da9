/*
 * Scales the steer input by a speed curve and hands the result to the steered hover points as
 * their steerRate, which they turn into a sideways force.
 */
#include "game/vehicles/hover_steer.h"

#include <cmath>

#include "engine/math/quaternion.h"
#include "game/vehicles/vehicle_parent.h"

namespace game {

void HoverSteer::Start() { vp_ = GetComponentInParent<VehicleParent>(); }

void HoverSteer::FixedUpdate() {
  const VehicleParent* vp = vp_.get();
  if (vp == nullptr) return;
  // A stretch of 0 would divide by zero: read it as no stretch.
  const float stretch = steerCurveStretch != 0.0f && std::isfinite(steerCurveStretch) ? steerCurveStretch : 1.0f;
  // The stretch widens the curve: at 2, a speed of 60 reads the key at 30, where the default curve
  // leaves a tenth of the steering.
  steerAmount = steerCurve.Evaluate(std::fabs(vp->localVelocity.z / stretch)) * vp->steerInput;
  for (const engine::Ref<HoverWheel>& w : steeredWheels) {
    if (HoverWheel* point = w.get()) point->steerRate = steerRate * steerAmount;
  }
  if (rotate) {
    steerRot = steerAmount * maxDegreesRotation;
    transform()->SetLocalEulerAngles(engine::Vector3(0.0f, rotationOffset + steerRot, 0.0f));
  }
}

}  // namespace game
