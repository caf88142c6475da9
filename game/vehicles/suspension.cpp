/*
 * Holds the car up at one wheel and works out that wheel's steering and camber angles. Start finds
 * the vehicle, wheel and drive link and may add a hard stop. Each physics step then probes the
 * ground, refreshes the axes, derives compression from the contact distance and pushes the body
 * with a spring and damper. The order matters, since the force reads the contact, axes and
 * compression set just before it. The frame update refreshes the steering degrees and camber.
 */
#include "game/vehicles/suspension.h"

#include <cmath>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/math/mathf.h"
#include "engine/math/quaternion.h"
#include "engine/physics/rigidbody.h"
#include "game/vehicles/drive_force.h"
#include "game/vehicles/f.h"
#include "game/vehicles/global_control.h"
#include "game/vehicles/time_master.h"
#include "game/vehicles/vehicle_parent.h"
#include "game/vehicles/wheel.h"

namespace game {

namespace {

using engine::Mathf;
using engine::Vector3;

bool FiniteVector(const Vector3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

}  // namespace

void Suspension::Start() {
  vp = F::GetTopmostParentComponent<VehicleParent>(transform());
  if (!vp) vp = GetComponentInParent<VehicleParent>();
  if (!targetDrive) targetDrive = GetComponent<DriveForce>();
  if (!wheel) {
    engine::Transform* child = transform()->childCount() > 0 ? transform()->GetChild(0) : nullptr;
    if (child != nullptr) wheel = child->gameObject()->GetComponent<Wheel>();
  }
  if (const VehicleParent* vehicle = vp.get()) {
    // Forward pointing against the vehicle's right marks a mirrored side, and the factor becomes
    // -1.
    flippedSide = Vector3::Dot(transform()->forward(), vehicle->transform()->right()) < 0.0f;
  }
  flippedSideFactor = flippedSide ? -1.0f : 1.0f;
  RefreshAxes();

  const Wheel* w = wheel.get();
  // A collider that is already assigned is kept, and no second one is created.
  if (generateHardCollider && w != nullptr && !hardCollider) {
    engine::GameObject* stop = engine::GameObject::Create("Hard Collider", transform());
    // Centred on the suspension's own position, where the wheel sits at full compression.
    stop->transform()->SetLocalPosition(Vector3::zero());
    const int layer = GlobalControl::IgnoreWheelCastLayer();
    if (layer >= 0) stop->SetLayer(layer);
    auto* sphere = stop->AddComponent<engine::SphereCollider>();
    sphere->SetRadius(Mathf::Max(0.01f, w->rimRadius * hardColliderRadiusFactor));
    if (const GlobalControl* global = GlobalControl::Instance()) sphere->SetMaterial(global->frictionlessMat);
    hardCollider = sphere;
  }
}

// Must run before the spring force, which reads upDir and maxCompressPoint. The stored angles
// start as NaN, which equals nothing, so the first call always works out the spring direction.
void Suspension::RefreshAxes() {
  const engine::Transform* t = transform();
  upDir = t->up();
  forwardDir = t->forward();
  rightDir = t->right();
  maxCompressPoint = t->position();
  // The angles are set up once and rarely change: their rotation is kept.
  if (!(sideAngle == axesSide_ && casterAngle == axesCaster_)) {
    axesSide_ = sideAngle;
    axesCaster_ = casterAngle;
    springLocal_ = engine::Quaternion::Euler(sideAngle, 0.0f, casterAngle) * Vector3::down();
  }
  springDirection = t->TransformDirection(springLocal_);
}

void Suspension::GetCamber() {
  const Wheel* w = wheel.get();
  const Suspension* other = oppositeWheel.get();
  const engine::Transform* rim = w != nullptr ? w->rim.get() : nullptr;
  const engine::Transform* otherRim = other != nullptr && other->wheel ? other->wheel->rim.get() : nullptr;
  // The axle formula needs both rims and a connected wheel; otherwise camber comes from the curve.
  if (solidAxleCamber && other != nullptr && w != nullptr && w->connected && rim != nullptr && otherRim != nullptr) {
    const Vector3 d = transform()->InverseTransformDirection(otherRim->position() - rim->position()).normalized();
    // When the other rim lies straight along local -z, Atan2 gives -90 degrees, and adding 90
    // makes a level axle's camber 0 before the offset.
    camberAngle = Mathf::Atan2(d.z, d.y) * Mathf::Rad2Deg + 90.0f + camberOffset;
  } else {
    camberAngle = camberCurve.Evaluate(compression) + camberOffset;
  }
}

void Suspension::Update() {
  // The range carries the sign: a steerAngle of -0.5 with a steerRangeMin of -30 gives -15
  // degrees.
  steerDegrees = std::fabs(steerAngle) * (steerAngle > 0.0f ? steerRangeMax : steerRangeMin);
  GetCamber();
}

void Suspension::FixedUpdate() {
  Wheel* w = wheel.get();
  // Probed first, so that compression and force below use this step's contact, and probed even
  // when the vehicle is missing.
  if (w != nullptr && w->enabled()) w->ProbeGround();

  const VehicleParent* vehicle = vp.get();
  if (vehicle == nullptr || !vehicle->norm) {
    engine::Log::Info("Norm Null is Suspension");
    return;
  }
  RefreshAxes();
  targetCompression = 1.0f;
  GetCamber();

  if (w == nullptr) return;
  if (w->connected) {
    const float extension =
        suspensionDistance > 0.0f ? Mathf::Clamp01(w->contactPoint.distance / suspensionDistance) : 0.0f;
    // A contact 0.15 m away on 0.3 m of travel gives 0.5; at or below 0 m it is exactly 0, the
    // bottomed-out case.
    compression = Mathf::Min(targetCompression, extension);
  } else {
    compression = detachedCompression;
  }
  // Only a negative distance counts, so a tyre above the surface has zero penetration.
  penetration = Mathf::Min(0.0f, w->contactPoint.distance);

  if (w->grounded && w->connected && suspensionDistance > 0.0f && targetCompression > 0.0f) ApplySuspensionForce(*w);

  if (DriveForce* link = targetDrive.get()) {
    link->active = driveEnabled;
    // A detached wheel feels nothing; the link gets its own RPM back.
    if (!w->connected) link->feedbackRPM = link->rpm;
  }
}

// Dereferences vp unchecked; FixedUpdate calls it only after finding a vehicle with a norm.
void Suspension::ApplySuspensionForce(Wheel& w) {
  VehicleParent& vehicle = *vp.get();
  engine::Rigidbody* body = vehicle.rb.get();
  const engine::Transform* n = vehicle.norm.get();
  // A sleeping car stands as the solver left it; a force would only wake it.
  if (body == nullptr || n == nullptr || body->IsSleeping()) return;

  const Vector3 at = applyForceAtGroundContact ? w.contactPoint.point : w.transform()->position();
  // Speed along the ground normal: negative while the body closes on the ground, positive while it
  // moves away.
  const float v = n->InverseTransformDirection(body->GetPointVelocity(maxCompressPoint)).z;
  const Vector3 normal = n->forward();
  Vector3 d = normal;
  if (leaningForce) {
    // The fifth power lets the push leave the normal quickly as the car tilts: a dot of 1 gives
    // the pure normal, while 0.8 gives only about 0.33 of it, with the rest along the suspension's
    // up.
    d = Vector3::Lerp(upDir, normal, std::fabs(std::pow(Vector3::Dot(normal, vehicle.upDir), 5.0f)));
  }
  const float spring = std::pow(springForceCurve.Evaluate(1.0f - compression), Mathf::Max(1.0f, springExponent));
  // With a springForce of 20, spring 0.5, damping 0.1 and v at -1, this is 20 × (0.5 + 0.1) = 12
  // along d. Damping adds force while closing and takes it away on the rebound; the clamp bounds
  // its share.
  const Vector3 force =
      d * (springForce * (spring - (1.0f - targetCompression) - springDampening * Mathf::Clamp(v, -1.0f, 1.0f)));
  engine::Rigidbody* ground = w.contactPoint.col ? w.contactPoint.col->attachedRigidbody() : nullptr;
  // A negative curve value raised to a fractional exponent is NaN, and such a force must not reach
  // the body.
  if (!FiniteVector(force)) {
    engine::Log::Info("Applied Suspension force is NAN");
  } else {
    body->AddForceAtPosition(force, at, engine::ForceMode::Acceleration);
    // A movable ground gets the opposite push, unless it is this car's own body.
    if (ground != nullptr && ground != body) {
      ground->AddForceAtPosition(-force, w.contactPoint.point, engine::ForceMode::Acceleration);
    }
  }

  // Bottomed out with no hard collider to take the load: push back out of the ground.
  if (compression == 0.0f && !hardCollider && applyHardContactForce) {
    const float factor = TimeMaster::fixedTimeFactor();
    // Moving away adds nothing here, so only penetration pushes then. With a factor of 0.5,
    // sensitivity 2, v at -3 and penetration -0.05, closing is -1.05; a hardContactForce of 50
    // then pushes 1.05 × 25 = 26.25 along the normal.
    const float closing = Mathf::Clamp(v, -hardContactSensitivity * factor, 0.0f) + penetration;
    const Vector3 push = -n->TransformDirection(Vector3(0.0f, 0.0f, closing)) * (hardContactForce * Mathf::Clamp01(factor));
    if (FiniteVector(push)) body->AddForceAtPosition(push, at, engine::ForceMode::Acceleration);
  }
}

}  // namespace game
