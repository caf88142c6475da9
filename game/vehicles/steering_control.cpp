/*
 * Turns the steering input into smoothed steer values in two stages. The physics step scales the
 * input by a speed limit into steerAmount and eases each steered suspension towards its own share
 * of it. The frame update eases the optional steering-wheel model towards the same steerAmount.
 */
#include "game/vehicles/steering_control.h"

#include <cmath>

#include "engine/core/game_object.h"
#include "engine/core/time.h"
#include "engine/math/mathf.h"
#include "game/vehicles/f.h"
#include "game/vehicles/suspension.h"
#include "game/vehicles/time_master.h"
#include "game/vehicles/vehicle_parent.h"

namespace game {

using engine::Mathf;

void SteeringControl::Start() {
  vp = F::GetTopmostParentComponent<VehicleParent>(transform());
  if (!vp) vp = GetComponent<VehicleParent>();
  steerRot = rotationOffset;
}

void SteeringControl::FixedUpdate() {
  const VehicleParent* vehicle = vp.get();
  if (vehicle == nullptr) return;
  float f = 1.0f;
  if (limitSteer) {
    // A stretch of 0 counts as 1, which avoids dividing by zero.
    const float stretch = steerCurveStretch != 0.0f ? steerCurveStretch : 1.0f;
    float s = vehicle->localVelocity.z / stretch;
    if (applyInReverse) s = std::fabs(s);
    // With the default curve and stretch, a speed of 15 leaves 0.55 of the input.
    f = steerCurve.Evaluate(s);
  }
  steerAmount = f * vehicle->steerInput;
  // At normal speed and a 0.02 s step, a steerRate of 0.1 closes 0.2 of the gap per step.
  const float rate = steerRate * TimeMaster::inverseFixedTimeFactor() * engine::Time::timeScale();
  for (const engine::Ref<Suspension>& ref : steeredWheels) {
    Suspension* s = ref.get();
    if (s == nullptr) continue;
    const float target =
        steerAmount * s->steerFactor * (s->steerEnabled ? 1.0f : 0.0f) * (s->steerInverted ? -1.0f : 1.0f);
    s->steerAngle = Mathf::Lerp(s->steerAngle, target, rate);
  }
}

void SteeringControl::Update() {
  if (!rotate) return;
  steerRot = Mathf::Lerp(steerRot, steerAmount * maxDegreesRotation + rotationOffset,
                         steerRate * engine::Time::timeScale());
  const engine::Vector3 angles = transform()->localEulerAngles();
  transform()->SetLocalEulerAngles(engine::Vector3(angles.x, angles.y, steerRot));
}

}  // namespace game
