/*
 * Holds one corner of the car up and pushes it along the ground, using forces applied at the
 * point's own position. A physics step takes the up direction, probes or carries the contact,
 * derives compression from it, and then adds lift and drive. The motor supplies targetSpeed,
 * targetForce and doFloat, and the steering supplies steerRate. Without ground, float or
 * connection the step ends before any force is added.
 */
#include "game/vehicles/hover_wheel.h"

#include <cmath>

#include "engine/core/time.h"
#include "engine/math/mathf.h"
#include "engine/math/quaternion.h"
#include "engine/physics/physics.h"
#include "engine/physics/rigidbody.h"
#include "game/vehicles/global_control.h"
#include "game/vehicles/vehicle_parent.h"

namespace game {

namespace {

using engine::Mathf;
using engine::Vector3;

float SignOf(float x) { return x >= 0.0f ? 1.0f : -1.0f; }

}  // namespace

void HoverWheel::Start() { vp_ = GetComponentInParent<VehicleParent>(); }

void HoverWheel::GetWheelContact() {
  const VehicleParent* vp = vp_.get();
  const engine::Rigidbody* body = vp != nullptr ? vp->rb.get() : nullptr;
  const engine::Transform* self = transform();
  const float dt = engine::Time::fixedDeltaTime();
  // Without a probe, distance, normal and grounded keep their values from the last one; only the
  // point moves with the body.
  if (!getContact) {
    // Between probes a grounded point carries its contact along.
    if (contactPoint.grounded && body != nullptr) contactPoint.point += body->GetPointVelocity(self->position()) * dt;
    return;
  }
  const float reach = hoverDistance > 0.0f && std::isfinite(hoverDistance) ? hoverDistance : 0.0f;
  const engine::RaycastHit* best = nullptr;
  std::vector<engine::RaycastHit> hits;
  if (reach > 0.0f) {
    // Triggers hold nothing up.
    hits = engine::Physics::RaycastAll(self->position(), -upDir, reach, GlobalControl::WheelCastMask(),
                                       engine::QueryTriggerInteraction::Ignore);
  }
  const engine::Transform* root = vp != nullptr ? vp->transform() : nullptr;
  // The ray can start inside the car, so hits on the vehicle's own parts are skipped and the
  // nearest of the rest wins. The list has no assumed order. best points into hits, which must
  // therefore stay unchanged until the contact is filled in.
  for (const engine::RaycastHit& hit : hits) {
    const engine::Transform* t = hit.transform.get();
    if (t == nullptr || (root != nullptr && t->IsChildOf(root))) continue;
    if (best == nullptr || hit.distance < best->distance) best = &hit;
  }
  if (best == nullptr) {
    contactPoint = HoverContact{};
    // The full hover distance makes compression come out as 1, the value that means no push.
    contactPoint.distance = hoverDistance;
    contactPoint.normal = upDir;
    grounded = false;
    return;
  }
  const Vector3 velocity = body != nullptr ? body->GetPointVelocity(self->position()) : Vector3::zero();
  contactPoint.grounded = true;
  contactPoint.distance = best->distance;
  contactPoint.point = best->point + velocity * dt;
  contactPoint.normal = best->normal;
  contactPoint.relativeVelocity = self->InverseTransformDirection(velocity);
  contactPoint.col = best->collider;
  grounded = true;
}

void HoverWheel::FixedUpdate() {
  upDir = transform()->up();
  GetWheelContact();
  // A height of 0 from the slider holds nothing: full compression reads as no push.
  compression = hoverDistance > 0.0f ? Mathf::Clamp01(contactPoint.distance / hoverDistance) : 1.0f;

  VehicleParent* vp = vp_.get();
  engine::Rigidbody* body = vp != nullptr ? vp->rb.get() : nullptr;
  if (body == nullptr || !grounded || !doFloat || !connected) return;
  const engine::Transform* self = transform();
  const Vector3 at = self->position();
  const Vector3 pointVelocity = body->GetPointVelocity(at);
  const engine::Transform* norm = vp->norm.get();
  // Speed along the surface's up direction when no norm is set; otherwise the z part of the
  // velocity as norm sees it. It damps the lift below.
  const float v = norm != nullptr ? norm->InverseTransformDirection(pointVelocity).z
                                  : Vector3::Dot(pointVelocity, contactPoint.normal);
  const float exponent = Mathf::Max(1.0f, floatExponent);
  Vector3 lift = upDir * floatForce *
                 (std::pow(floatForceCurve.Evaluate(1.0f - compression), exponent) - floatDampening * Mathf::Clamp(v, -1.0f, 1.0f));
  // The extra push acts only while v is negative. The clamped v and -upDir are then both negative,
  // so the product points up.
  if (bufferDistance > 0.0f && contactPoint.distance < bufferDistance) {
    lift += -upDir * bufferFloatForce * floatForceCurve.Evaluate(contactPoint.distance / bufferDistance) *
            Mathf::Clamp(v, -1.0f, 0.0f);
  }
  body->AddForceAtPosition(lift, at, engine::ForceMode::Acceleration);

  const float f = flippedSideFactor;
  // Moving forward, the brake input brakes; otherwise the throttle does, limited to 0 to 1.
  const float q = vp->localVelocity.z > 0.0f ? vp->brakeInput : Mathf::Clamp01(vp->accelInput);
  const float x = contactPoint.relativeVelocity.x;
  const float z = contactPoint.relativeVelocity.z;
  // Local x is the drive axis and local z the sideways one. For a factor of 1 or -1 the two f in
  // the brake term cancel, so braking opposes the motion on either side of the car. Brake strength
  // grows with speed but not below 5: a speed of 2 brakes like 5, and 12 like 12.
  const Vector3 local(f * (Mathf::Clamp(targetSpeed, -1.0f, 1.0f) * targetForce -
                           f * (q * brakeForce + vp->ebrakeInput * ebrakeForce) * Mathf::Max(5.0f, std::fabs(x)) * SignOf(x)),
                      0.0f, -f * steerRate * steerFactor - sideFriction * z);
  // Grip fades with height: at 0.5 above the ground with a hover distance of 2, compression is
  // 0.25 and three quarters of the force remain.
  body->AddForceAtPosition(self->TransformDirection(local) * (1.0f - compression), at, engine::ForceMode::Acceleration);

  if (engine::Transform* visual = visualWheel.get()) {
    const Vector3 tilt(-local.z * visualTiltAmount, 0.0f, local.x * visualTiltAmount);
    // At the default rate and a 0.02 s step, the visible part covers a fifth of the remaining
    // tilt.
    visual->SetLocalRotation(engine::Quaternion::Slerp(visual->localRotation(), engine::Quaternion::Euler(tilt.x, 0.0f, tilt.z),
                                                       visualTiltRate * engine::Time::fixedDeltaTime()));
  }
}

}  // namespace game
