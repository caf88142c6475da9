/*
 * Builds a lean target in the frame of the vehicle's norm object, smooths it in world space, then
 * turns the body toward it with spring-like torques. FixedUpdate must run in that order, since the
 * torques read targetLeanActual. With no wheel grounded it sets only actualPitchInput and leaves
 * the last target standing.
 */
#include "game/vehicles/vehicle_balance.h"

#include <cmath>

#include "engine/core/time.h"
#include "engine/math/mathf.h"
#include "engine/physics/rigidbody.h"
#include "game/vehicles/global_control.h"
#include "game/vehicles/time_master.h"
#include "game/vehicles/vehicle_parent.h"

namespace game {

namespace {

using engine::Mathf;
using engine::Vector3;

// Zero counts as positive.
float SignOf(float x) { return x >= 0.0f ? 1.0f : -1.0f; }
// Picks by magnitude but keeps the sign; a tie goes to a.
float Larger(float a, float b) { return std::fabs(a) >= std::fabs(b) ? a : b; }

}  // namespace

void VehicleBalance::Start() { vp_ = GetComponent<VehicleParent>(); }

void VehicleBalance::FixedUpdate() {
  VehicleParent* vp = vp_.get();
  if (vp == nullptr) return;
  const bool oneWheel = vp->wheels.size() == 1;
  // Above endoSpeedThreshold the upper bound drops to 0: an input of 0.7 becomes 0, while -0.7
  // passes.
  actualPitchInput =
      oneWheel ? 0.0f : Mathf::Clamp(vp->pitchInput, -1.0f, vp->velMag > endoSpeedThreshold ? 0.0f : 1.0f);

  engine::Rigidbody* body = vp->rb.get();
  engine::Transform* norm = vp->norm.get();
  if (body == nullptr || norm == nullptr || vp->groundedWheels == 0 || leanFactor == Vector3::zero()) return;

  const Vector3 n = vp->wheelNormalAverage;
  const Vector3 U = GlobalControl::WorldUpDir();
  // norm's up axis runs along the bike, so the dot product is the sine of the climb. On the flat
  // the reference is world up; at 15 degrees it is about halfway to the ground normal, and from 30
  // degrees the normal itself. Ground facing downward uses its normal directly.
  const Vector3 ref = Vector3::Dot(n, U) > 0.0f
                          ? Vector3::Lerp(U, n, 2.0f * std::fabs(Vector3::Dot(norm->up(), U)))
                          : n;
  const Vector3 L = norm->InverseTransformDirection(ref);

  const float slide = slideLeanFactor * leanFactor.z;
  // With leanFactor.z 0.5 and slideLeanFactor 1, a sideways speed of 2 is capped at 0.5; full roll
  // input at a curve value of 0.5 takes off 0.25, leaving 0.25.
  const float roll = Mathf::Clamp(Mathf::Clamp(vp->localVelocity.x * slideLeanFactor, -slide, slide) -
                                      vp->rollInput * leanFactor.z * leanRollCurve.Evaluate(std::fabs(vp->localVelocity.z)),
                                  -leanFactor.z, leanFactor.z);
  // No pitch input leans nothing, whatever the exponent (0⁰ would read as full lean).
  const float pitchMagnitude = actualPitchInput == 0.0f ? 0.0f : std::pow(std::fabs(actualPitchInput), pitchExponent);
  // Without steer or roll input x stays on the ground reference; at full input it is the computed
  // roll. The z part shrinks as the lean grows, which tilts the vector further.
  targetLean = Vector3(Mathf::Lerp(L.x, roll, std::fabs(Larger(vp->steerInput, vp->rollInput))),
                       pitchMagnitude * SignOf(actualPitchInput) * leanFactor.x,
                       L.z * (1.0f - std::fabs(Larger(actualPitchInput * leanFactor.x, vp->rollInput * leanFactor.z))));
  const float follow = (1.0f - leanSmoothness) * engine::Time::timeScale() * TimeMaster::inverseFixedTimeFactor();
  const Vector3 blended = Vector3::Lerp(targetLeanActual, norm->TransformDirection(targetLean), follow);
  // A zero or non-finite blend cannot be normalized, so the previous target is kept and stays unit
  // length.
  if (blended.sqrMagnitude() > 0.0f && std::isfinite(blended.sqrMagnitude())) targetLeanActual = blended.normalized();

  // A sleeping bike stands as the solver left it; a torque would only wake it.
  if (body->IsSleeping()) return;
  const Vector3 w = vp->localAngularVel;
  // A one-wheeler's pitch input is forced to 0, where the default curve is 0 too; the weight of 1
  // keeps its pitch balance working.
  const float pitch = -(20.0f * Vector3::Dot(vp->forwardDir, targetLeanActual) - w.x) *
                      (oneWheel ? 1.0f : leanPitchCurve.Evaluate(std::fabs(actualPitchInput)));
  body->AddTorque(norm->right() * pitch * 50.0f, engine::ForceMode::Acceleration);
  const Vector3 groundNormal = norm->forward();
  const float spinAboutNormal = Vector3::Dot(body->angularVelocity(), groundNormal);
  if (vp->groundedWheels == 1) {
    const float yaw = (vp->steerInput * leanFactor.y - spinAboutNormal) * leanYawCurve.Evaluate(std::fabs(vp->steerInput));
    body->AddTorque(groundNormal * yaw * 50.0f, engine::ForceMode::Acceleration);
  }
  const float rollTorque = -20.0f * Vector3::Dot(vp->rightDir, targetLeanActual) - w.z;
  body->AddTorque(norm->up() * rollTorque * 50.0f, engine::ForceMode::Acceleration);
  // Unlike the yaw torque above, this one skips leanYawCurve, so it still damps the spin when
  // there is no steer.
  if (vp->groundedWheels == 1 && leanFactor.y > 0.0f) {
    body->AddTorque(groundNormal * (leanFactor.y * vp->steerInput - spinAboutNormal), engine::ForceMode::Acceleration);
  }
}

}  // namespace game
