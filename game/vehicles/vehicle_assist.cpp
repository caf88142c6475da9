/*
 * Adds accelerations to the vehicle's body each physics step, chosen by whether any wheel is
 * grounded. Start caches the body, the vehicle and the body's own angular drag, which FixedUpdate
 * later restores. FixedUpdate sets groundedFactor before it calls the drift and downforce helpers,
 * because they scale by it. The helpers dereference vp and rb unchecked, so they rely on the null
 * test at the top of FixedUpdate.
 */
#include "game/vehicles/vehicle_assist.h"

#include <cmath>

#include "engine/core/game_object.h"
#include "engine/core/time.h"
#include "engine/math/mathf.h"
#include "engine/physics/physics.h"
#include "game/vehicles/global_control.h"
#include "game/vehicles/time_master.h"
#include "game/vehicles/vehicle_parent.h"

namespace game {

namespace {

using engine::Mathf;
using engine::Vector3;

constexpr float kJumpAngularDrag = 10.0f;
constexpr float kJumpDragUnits = 20.0f;

}  // namespace

void VehicleAssist::Start() {
  tr = transform();
  rb = GetComponent<engine::Rigidbody>();
  vp = GetComponent<VehicleParent>();
  if (const engine::Rigidbody* body = rb.get()) initialAngularDrag = body->angularDrag();
}

// On the ground the drift assists run; in the air the jump drag counts down. Downforce, roll-over
// and the fall limit follow in both cases, except that a grounded sleeping body returns before
// them.
void VehicleAssist::FixedUpdate() {
  const VehicleParent* vehicle = vp.get();
  engine::Rigidbody* body = rb.get();
  if (vehicle == nullptr || body == nullptr) return;

  if (vehicle->groundedWheels > 0) {
    if (basedOnWheelsGrounded) {
      const size_t count = vehicle->hover ? vehicle->hoverWheels.size() : vehicle->wheels.size();
      // Whole wheels only: 1 with every wheel down, else 0.
      groundedFactor = count > 0 ? static_cast<float>(static_cast<size_t>(vehicle->groundedWheels) / count) : 0.0f;
    } else {
      groundedFactor = 1.0f;
    }
    // Refilled on every grounded step, so each jump starts with the full countdown.
    angDragTime = kJumpDragUnits;
    body->SetAngularDrag(initialAngularDrag);
    // A sleeping car stands as the solver left it; a force would only wake it.
    if (body->IsSleeping()) return;
    if (driftSpinAssist > 0.0f) ApplySpinAssist();
    if (driftPush > 0.0f) ApplyDriftPush();
  } else if (angularDragOnJump) {
    // The countdown runs in scaled steps: if the product is 1, it reaches 0 on the 20th airborne
    // step. The stiff drag also ends early once the car tips to an upDot of 0.5 or less.
    angDragTime = Mathf::Max(0.0f, angDragTime - engine::Time::timeScale() * TimeMaster::inverseFixedTimeFactor());
    body->SetAngularDrag(angDragTime > 0.0f && vehicle->upDot > 0.5f ? kJumpAngularDrag : initialAngularDrag);
  }

  if (downforce > 0.0f) ApplyDownforce();
  if (autoRollOver || steerRollOver) RollOver();

  const float vertical = vehicle->localVelocity.y;
  // The push grows with the speed itself: falling at 30 over a limit of 25 gives an upward
  // acceleration of 30. The default infinite limit is never exceeded.
  if (std::fabs(vertical) > fallSpeedLimit && (vertical < 0.0f || applyFallLimitUpwards)) {
    body->AddRelativeForce(Vector3::down() * vertical, engine::ForceMode::Acceleration);
  }
}

// Works out a wanted yaw rate r, then applies a torque proportional to r minus the present yaw
// rate, weighted by how fast the car slides sideways.
void VehicleAssist::ApplySpinAssist() {
  const VehicleParent& v = *vp.get();
  engine::Rigidbody& body = *rb.get();
  const float sideways = v.localVelocity.x;
  const float forwardSpeed = v.localVelocity.z;
  const float yaw = v.localAngularVel.y;
  float r = 0.0f;
  if (!autoSteerDrift) {
    float k = 1.0f;
    // In reverse the steer follows the stronger pedal: with accelInput 0 and brakeInput 1 on
    // separate axes, p is -1 and the wanted yaw flips.
    if (forwardSpeed < 0.0f) {
      float p = v.accelInput;
      if (!v.accelAxisIsBrake && std::fabs(-v.brakeInput) > std::fabs(v.accelInput)) p = -v.brakeInput;
      k = Mathf::Sign(p);
    }
    r = v.steerInput * driftSpinSpeed * k;
  } else {
    // Zero steer must give 0 here, so that without steering only the yaw damping term of r
    // remains.
    const float s = v.steerInput > 0.0f ? 1.0f : (v.steerInput < 0.0f ? -1.0f : 0.0f);
    // With steer 0.5 and maxDriftAngle 70, a slide to the same side as the steer aims at the full
    // -70 degrees, a slide to the other side at -35.
    targetDriftAngle = Mathf::Sign(sideways) == s ? -(s * maxDriftAngle) : -(v.steerInput * maxDriftAngle);
    const Vector3 a = Vector3(sideways, 0.0f, forwardSpeed).normalized();
    const float t = targetDriftAngle * Mathf::Deg2Rad;
    const Vector3 b = Vector3(Mathf::Sin(t), 0.0f, Mathf::Cos(t)).normalized();
    const Vector3 e = a - b;
    // a is the travel direction in the car's frame and b the wanted one. The first term shrinks to
    // nothing as they meet and changes sign when the drift overshoots, while the damping grows to
    // its full 2 × yaw.
    r = e.magnitude() * Mathf::Sign(e.z) * s * driftSpinSpeed - 2.0f * yaw * Mathf::Clamp01(Vector3::Dot(a, b));
  }
  const float slide = std::pow(std::fabs(sideways), driftSpinExponent);
  const float torque = (r - yaw) * driftSpinAssist * driftSpinCurve.Evaluate(std::fabs(slide)) * groundedFactor;
  // Zero sideways speed raised to a negative exponent is infinite, so a non-finite torque is kept
  // away from the body.
  if (std::isfinite(torque)) body.AddRelativeTorque(Vector3(0.0f, torque, 0.0f), engine::ForceMode::Acceleration);

  const Vector3 travel = body.velocity().normalized();
  const float across = Vector3::Dot(v.rightDir, travel);
  // Works only when travel is within about 6 degrees of the car's long axis (sine below 0.1) and
  // there is no steer. The sign of forwardSpeed turns the correction round in reverse.
  if (straightenAssist && v.steerInput == 0.0f && std::fabs(across) < 0.1f && v.sqrVelMag > 5.0f) {
    body.AddRelativeTorque(Vector3(0.0f, across * 100.0f * Mathf::Sign(forwardSpeed) * driftSpinAssist, 0.0f),
                           engine::ForceMode::Acceleration);
  }
}

// Pushes along the slide, using the pedals only for strength: fabs drops their sign, and the
// velocity signs set the direction. Travel straight ahead gives 1 - 1 = 0 and no push; travel 60
// degrees off the nose gives half.
void VehicleAssist::ApplyDriftPush() {
  const VehicleParent& v = *vp.get();
  engine::Rigidbody& body = *rb.get();
  const engine::Transform* n = v.norm.get();
  if (n == nullptr) return;
  const float a = v.accelAxisIsBrake ? v.accelInput : v.accelInput - v.brakeInput;
  const float sideways = v.localVelocity.x;
  const Vector3 travel = body.velocity().normalized();
  const float p = std::fabs(a * std::fabs(sideways) * driftPush * groundedFactor *
                            (1.0f - std::fabs(Vector3::Dot(v.forwardDir, travel))));
  const Vector3 push =
      n->TransformDirection(Vector3(p * Mathf::Sign(sideways), p * Mathf::Sign(v.localVelocity.z), 0.0f));
  body.AddForce(push, engine::ForceMode::Acceleration);
}

// With the default curve and downforce 1, a speed of 10 gives 0.5 and 20 or more gives 1.
// applyDownforceInAir replaces groundedFactor by 1 on the ground too.
void VehicleAssist::ApplyDownforce() {
  const VehicleParent& v = *vp.get();
  engine::Rigidbody& body = *rb.get();
  if (v.groundedWheels == 0 && !applyDownforceInAir) return;
  const float g = applyDownforceInAir ? 1.0f : groundedFactor;
  const float forwardSpeed = v.localVelocity.z;
  const float d = downforceCurve.Evaluate(std::fabs(forwardSpeed)) * downforce * g;
  const float direction = invertDownforceInReverse ? Mathf::Sign(forwardSpeed) : 1.0f;
  body.AddRelativeForce(Vector3::down() * (d * direction), engine::ForceMode::Acceleration);
  // In reverse the force above has become lift, and a pitch torque of the same size goes with it.
  if (invertDownforceInReverse && forwardSpeed < 0.0f) {
    body.AddRelativeTorque(Vector3(d, 0.0f, 0.0f), engine::ForceMode::Acceleration);
  }
}

// Clears rolledOver first, so each early return leaves it false; it becomes true only for a slow,
// tilted car with no wheel down and ground found beside or above it.
void VehicleAssist::RollOver() {
  const VehicleParent& v = *vp.get();
  engine::Rigidbody& body = *rb.get();
  const engine::Transform* self = tr.get();
  rolledOver = false;
  if (self == nullptr || v.groundedWheels != 0 || !(v.velMag < rollSpeedThreshold) || v.upDot >= 0.8f ||
      rollCheckDistance <= 0.0f) {
    return;
  }
  const int mask = GlobalControl::GroundMask();
  const Vector3 from = self->position();
  // Triggers and the car's own parts are no ground to lie on.
  auto hitsGround = [&](const Vector3& direction) {
    for (const engine::RaycastHit& hit : engine::Physics::RaycastAll(from, direction, rollCheckDistance, mask,
                                                                      engine::QueryTriggerInteraction::Ignore)) {
      const engine::Transform* t = hit.transform.get();
      if (hit.rigidbody.get() == &body || (t != nullptr && t->IsChildOf(self))) continue;
      return true;
    }
    return false;
  };
  // The rays follow the car's own axes: a car on its roof finds ground along upDir, one on its
  // side along rightDir or its opposite.
  if (!hitsGround(v.upDir) && !hitsGround(v.rightDir) && !hitsGround(-v.rightDir)) return;
  rolledOver = true;
  // Steering takes precedence; the automatic roll acts only when the player gives no steer or
  // steerRollOver is off.
  if (steerRollOver && v.steerInput != 0.0f) {
    body.AddRelativeTorque(Vector3(0.0f, 0.0f, -v.steerInput * rollOverForce), engine::ForceMode::Acceleration);
  } else if (autoRollOver) {
    body.AddRelativeTorque(Vector3(0.0f, 0.0f, -Mathf::Sign(v.rightDot) * rollOverForce),
                           engine::ForceMode::Acceleration);
  }
}

}  // namespace game
