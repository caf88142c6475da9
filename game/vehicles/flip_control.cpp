/*
 * Adds torque to an airborne car in the physics step, doing nothing while a wheel is grounded or,
 * if so set, during a crash. `FixedUpdate` refreshes `velDir` before the steps that read it, then
 * runs up to four independent steps, each switched by its own field. They take local spin, inputs
 * and alignment dots from `VehicleParent` and add their torques to its body.
 */
#include "game/vehicles/flip_control.h"

#include <cmath>

#include "engine/math/mathf.h"
#include "engine/physics/physics.h"
#include "game/vehicles/global_control.h"
#include "game/vehicles/vehicle_parent.h"

namespace game {

namespace {

using engine::Mathf;
using engine::Vector3;

float Sign3(float v) { return v > 0.0f ? 1.0f : (v < 0.0f ? -1.0f : 0.0f); }

/// One axis of the flip torque: the input spins the car, or only brakes a spin against it.
float FlipAxis(float input, float power, float spin) {
  // Input against a spin faster than 1 only brakes: input 1, power 5 and spin -3 give 15.
  if (input != 0.0f && std::fabs(spin) > 1.0f && Sign3(input) * Sign3(power) != Sign3(spin)) {
    return -spin * std::fabs(power);
  }
  // Damping fades as input grows: with power 10 and spin 0.4, input 0.5 gives 5 - 2 = 3, input 1
  // the full 10.
  return input * power - spin * (1.0f - std::fabs(input)) * std::fabs(power);
}

float StopFactor(float alignment, float spin) {
  // A fast spin lowers the exponent and so brakes harder when out of line: alignment 0.5 gives 10
  // * 0.25 = 2.5 from spin 8 up, but about 0.01 without spin.
  const float e = Mathf::Clamp(10.0f - std::fabs(spin), 2.0f, 10.0f);
  return 10.0f * std::pow(Mathf::Clamp01(alignment), e);
}

}  // namespace

void FlipControl::Start() { vp_ = GetComponent<VehicleParent>(); }

void FlipControl::FixedUpdate() {
  VehicleParent* vp = vp_.get();
  engine::Rigidbody* body = vp != nullptr ? vp->rb.get() : nullptr;
  if (body == nullptr || vp->groundedWheels > 0 || (disableDuringCrash && vp->crashing)) return;
  const Vector3 v = body->velocity();
  // At rest there is no direction to look along, so the last one is kept.
  if (v.sqrMagnitude() > 0.0f) velDir = engine::Quaternion::LookRotation(v, GlobalControl::WorldUpDir());
  if (flipPower != Vector3::zero()) ApplyFlip(*vp, *body);
  if (stopFlip) ApplyStopFlip(*vp, *body);
  if (rotationCorrection != Vector3::zero()) ApplyRotationCorrection(*vp, *body);
  if (diveFactor > 0.0f) Dive(*vp, *body);
}

void FlipControl::ApplyFlip(VehicleParent& vp, engine::Rigidbody& body) {
  const Vector3 w = vp.localAngularVel;
  Vector3 torque;
  if (freeSpinFlip) {
    torque = Vector3(vp.pitchInput * flipPower.x, vp.yawInput * flipPower.y, vp.rollInput * flipPower.z);
  } else {
    torque = Vector3(FlipAxis(vp.pitchInput, flipPower.x, w.x), FlipAxis(vp.yawInput, flipPower.y, w.y),
                     FlipAxis(vp.rollInput, flipPower.z, w.z));
  }
  body.AddRelativeTorque(torque, engine::ForceMode::Acceleration);
}

void FlipControl::ApplyStopFlip(VehicleParent& vp, engine::Rigidbody& body) {
  const Vector3 w = vp.localAngularVel;
  // An axis is braked only while its input does nothing; zero flip power counts as no input.
  const float kx = vp.pitchInput * flipPower.x == 0.0f ? StopFactor(vp.upDot, w.x) : 0.0f;
  const float alongFlight = Vector3::Dot(vp.forwardDir, velDir * Vector3::up());
  const float ky = vp.yawInput * flipPower.y == 0.0f && vp.sqrVelMag > 5.0f ? StopFactor(alongFlight, w.y) : 0.0f;
  const float kz = vp.rollInput * flipPower.z == 0.0f ? StopFactor(vp.upDot, w.z) : 0.0f;
  body.AddRelativeTorque(Vector3(-w.x * kx, -w.y * ky, -w.z * kz), engine::ForceMode::Acceleration);
}

void FlipControl::ApplyRotationCorrection(VehicleParent& vp, engine::Rigidbody& body) {
  float f = vp.forwardDot, r = vp.rightDot, u = vp.upDot;
  const Vector3 up = GlobalControl::WorldUpDir();
  if (groundCheckDistance > 0.0f) {
    // Subtracting up tilts the ray downwards: velocity (10, 0, 0) with up (0, 1, 0) looks 10 ahead
    // and 1 down, and a car at rest looks straight down.
    const Vector3 dir = (body.velocity() - up).normalized();
    engine::RaycastHit hit;
    // Triggers are no ground to land on.
    if (dir.sqrMagnitude() > 0.0f &&
        engine::Physics::Raycast(transform()->position(), dir, hit, groundCheckDistance, GlobalControl::GroundMask(),
                                 engine::QueryTriggerInteraction::Ignore) &&
        Vector3::Dot(hit.normal, up) >= groundSteepnessLimit) {
      // Measured against the landing surface, the car turns to match its slope; without a hit the
      // vehicle's own dots stay in use.
      f = Vector3::Dot(vp.forwardDir, hit.normal);
      r = Vector3::Dot(vp.rightDir, hit.normal);
      u = Vector3::Dot(vp.upDir, hit.normal);
    }
  }
  const Vector3 w = vp.localAngularVel;
  // Damping is 10 at a dot of 1 or -1, 2.5 at 0.5 and 0 when the car lies on its side.
  const float damp = 10.0f * u * u;
  const float x =
      vp.pitchInput * flipPower.x == 0.0f ? f * (1.0f - std::fabs(r)) * rotationCorrection.x - damp * w.x : 0.0f;
  const float y = vp.yawInput * flipPower.y == 0.0f && vp.sqrVelMag > 10.0f
                      ? std::fabs(u) * Vector3::Dot(vp.forwardDir, velDir * Vector3::right()) * rotationCorrection.y -
                            damp * w.y
                      : 0.0f;
  const float z =
      vp.rollInput * flipPower.z == 0.0f ? -damp * w.z - r * (1.0f - std::fabs(f)) * rotationCorrection.z : 0.0f;
  body.AddRelativeTorque(Vector3(x, y, z), engine::ForceMode::Acceleration);
}

void FlipControl::Dive(VehicleParent& vp, engine::Rigidbody& body) {
  const Vector3 left = velDir * Vector3::left();
  // The strength grows with speed up to 100 and is 0 when the car lies on its side or roof.
  body.AddTorque(left * Mathf::Clamp01(vp.velMag * 0.01f) * Mathf::Clamp01(vp.upDot) * diveFactor,
                 engine::ForceMode::Acceleration);
}

}  // namespace game
