/*
 * Simulates one wheel: what it stands on, how fast it turns, the grip it gives the body, the state
 * of its tyre and how it is posed. The work is split in two within a physics step. ProbeGround
 * comes first, refreshing radius, drive values and ground contact, by a ray, a kept hit or by
 * carrying the old contact along. FixedUpdate then turns that contact into wheel speed, slip and
 * friction forces, and finally places the wheel and spins the rim. The two halves share
 * contactPoint, grounded, rawRPM and currentRPM, so grip computed without a current probe would
 * act on old ground.
 */
#include "game/vehicles/wheel.h"

#include <cmath>
#include <string>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/core/time.h"
#include "engine/math/mathf.h"
#include "engine/math/quaternion.h"
#include "engine/physics/physics.h"
#include "engine/physics/sphere_collider.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/shader.h"
#include "game/core/progress_manager.h"
#include "game/fx/fx_manager.h"
#include "game/vehicles/drive_force.h"
#include "game/vehicles/f.h"
#include "game/vehicles/global_control.h"
#include "game/vehicles/ground_surface_instance.h"
#include "game/vehicles/suspension.h"
#include "game/vehicles/time_master.h"
#include "game/vehicles/vehicle_parent.h"

namespace game {

namespace {

using engine::Mathf;
using engine::Vector3;

/// Forward speed (m/s) within which a car counts as standing for the reversing brake.
constexpr float kStandstill = 0.5f;

// A car standing still reuses its last ground contact: the ray's start may drift this far
// (m) and its direction this little from the cast's, the car move this slowly (m/s, rad/s),
// and the contact is checked against the world again at least every few steps.
constexpr engine::KeptRayHit::Limits kKeptCast{0.002f, 0.99999f, 8};
// This limit concerns only a body that is still awake; a sleeping one passes ReuseLastCast without
// a speed test.
constexpr float kReuseSpeed = 0.1f;
/// A change of the ground under a sleeping car (m) that wakes it; below it is cast noise.
constexpr float kGroundMoved = 1e-4f;

/// -1, 0 or +1: no slip gives no grip force.
float Sign3(float x) { return x > 0.0f ? 1.0f : (x < 0.0f ? -1.0f : 0.0f); }

// Exact sameness: writing a pose the transform already holds only marks it changed.
bool Same(const Vector3& a, const Vector3& b) { return a.x == b.x && a.y == b.y && a.z == b.z; }
// Components are compared one by one, so q and -q count as different although they are the same
// rotation. That costs one needless write and no wrong pose.
bool Same(const engine::Quaternion& a, const engine::Quaternion& b) {
  return a.x == b.x && a.y == b.y && a.z == b.z && a.w == b.w;
}

/// Sets the local rotation unless the transform holds it already (it keeps them normalized).
void PlaceRotation(engine::Transform& t, const engine::Quaternion& rotation) {
  // The rotation is normalized before the comparison because the transform stores it that way; a
  // raw product could differ in its last digits and be written again each step.
  if (!Same(engine::Quaternion::Normalize(rotation), t.localRotation())) t.SetLocalRotation(rotation);
}

// A hit counts as the car's own by its body or by its place under the vehicle root. The second
// test catches parts that have a different body or none.
bool PartOf(const engine::RaycastHit& hit, const engine::Rigidbody* body, const engine::Transform* root) {
  if (body != nullptr && hit.rigidbody.get() == body) return true;
  const engine::Transform* t = hit.transform.get();
  return root != nullptr && t != nullptr && t->IsChildOf(root);
}

}  // namespace

// The suspension must sit on the direct parent object. The rim is found before the tyre because
// the tyre is looked up as the rim's first child; references set in the scene are kept.
void Wheel::Start() {
  rb = F::GetTopmostParentComponent<engine::Rigidbody>(transform());
  vp = F::GetTopmostParentComponent<VehicleParent>(transform());
  if (engine::Transform* parent = transform()->parent()) suspensionParent = parent->gameObject()->GetComponent<Suspension>();
  if (!rim && transform()->childCount() > 0) rim = transform()->GetChild(0);
  if (!tire && rim && rim->childCount() > 0) tire = rim->GetChild(0);
  if (const engine::Transform* r = rim.get()) rimRest_ = r->localRotation();
  // Pressure blends the radius between rim and tyre: 0.2 m and 0.35 m at half pressure give 0.275
  // m. A popped tyre runs on the rim radius.
  actualRadius = popped ? rimRadius : Mathf::Lerp(rimRadius, tireRadius, tirePressure);
  circumference = 2.0f * Mathf::PI * actualRadius;
  forceApplyPoint = transform()->position();
  // The wheel starts at full suspension travel, and ApplyDrive moves it from there.
  if (const Suspension* s = suspensionParent.get()) travel_ = s->suspensionDistance;
  shownPopped_ = popped;
  if (engine::Transform* t = tire.get()) t->gameObject()->SetActive(!popped);
  ApplyQualityMaterial();
  BuildDetachedWheel();
}

void Wheel::ApplyQualityMaterial() {
  engine::Transform* t = tire.get();
  auto* renderer = t != nullptr ? t->gameObject()->GetComponent<engine::MeshRenderer>() : nullptr;
  // Tyres that cannot deform return here without getting a material copy.
  if (renderer == nullptr || deformAmount <= 0.0f) return;
  // Its own copy, so dents and the quality swap stay on this tyre.
  tireMat = renderer->material();
  const ProgressManager* progress = ProgressManager::Instance();
  if (tireMat == nullptr || progress == nullptr || progress->qualityLevel != 1) return;
  tireMat->SetShader(engine::Shader::Find("Mobile/Diffuse"));
  if (const FxManager* fx = FxManager::Instance()) tireMat->SetMainTexture(fx->black2x2);
}

// The loose wheel is built in advance and kept inactive until Detach needs it. An unknown layer
// name gives a negative index, in which case the objects keep their default layer.
void Wheel::BuildDetachedWheel() {
  engine::GameObject* loose = engine::GameObject::Create(gameObject()->name + "'s Detached Wheel");
  const int layer = engine::LayerMask::NameToLayer("Detachable Part");
  if (layer >= 0) loose->SetLayer(layer);
  engine::GameObject* looseTire = engine::GameObject::Create("Detached Tire", loose->transform());
  if (layer >= 0) looseTire->SetLayer(layer);
  engine::GameObject* rimCollider = engine::GameObject::Create("Rim Collider", loose->transform());
  if (layer >= 0) rimCollider->SetLayer(layer);
  // The smaller of the two radii is used, and at least 1 cm, so a zero radius in the scene data
  // still gives a usable collider.
  rimCollider->AddComponent<engine::SphereCollider>()->SetRadius(Mathf::Max(0.01f, Mathf::Min(rimRadius, tireRadius)));
  loose->SetActive(false);
  detachedWheel = loose;
}

void Wheel::OnDestroy() {
  engine::GameObject* loose = detachedWheel.get();
  // Until Detach the loose wheel belongs to this component and goes with it. Afterwards it lies in
  // the world on its own and outlives the car.
  if (loose != nullptr && connected) engine::Destroy(loose);
}

// The connected flag makes this a one-time step. The loose wheel takes over the pose before it is
// shown, and the attached wheel is switched off last, after its position has been read for the
// velocity.
void Wheel::Detach() {
  if (!connected) return;
  connected = false;
  grounded = false;
  engine::GameObject* loose = detachedWheel.get();
  if (loose == nullptr) return;
  loose->transform()->SetPositionAndRotation(transform()->position(), transform()->rotation());
  loose->SetActive(true);
  auto* body = loose->GetComponent<engine::Rigidbody>();
  if (body == nullptr) body = loose->AddComponent<engine::Rigidbody>();
  body->SetMass(Mathf::Max(0.001f, mass));
  // The velocity is taken at the wheel's position, not at the body's centre, so a spinning car
  // throws its wheel off with the speed of that corner.
  if (const engine::Rigidbody* car = rb.get()) body->SetVelocity(car->GetPointVelocity(transform()->position()));
  gameObject()->SetActive(false);
}

void Wheel::Deflate() {
  // Zero starts the leak and a negative value means none is running; UpdateTire does the rest over
  // the following steps.
  airLeakTime = 0.0f;
  if (engine::AudioSource* source = impactSnd.get()) {
    if (tireAirClip) source->PlayOneShot(tireAirClip);
    source->pitch = 1.0f;
  }
}

// ---------------------------------------------------------------------------
// Steps 1-4

void Wheel::ProbeGround() {
  const engine::Rigidbody* body = rb.get();
  const Suspension* s = suspensionParent.get();
  const VehicleParent* vehicle = vp.get();
  if (body == nullptr || s == nullptr || vehicle == nullptr) return;

  actualRadius = popped ? rimRadius : Mathf::Lerp(rimRadius, tireRadius, tirePressure);
  circumference = 2.0f * Mathf::PI * actualRadius;
  // Despite its name this is a velocity in world space; it is turned into the wheel's frame where
  // relativeVelocity is set. The point is the one chosen at the end of the previous probe.
  localVel = body->GetPointVelocity(forceApplyPoint);

  actualEbrake = s->ebrakeEnabled ? s->ebrakeForce : 0.0f;
  const DriveForce* link = s->targetDrive.get();
  const float linkRPM = link != nullptr ? link->rpm : 0.0f;
  const float linkTorque = link != nullptr ? link->torque : 0.0f;
  actualTargetRPM = s->driveInverted ? -linkRPM : linkRPM;
  // A burnout shifts the torque from the drive's value to the throttle: 0.4 from the drive, full
  // throttle and a burnout of 0.5 give 0.7.
  actualTorque = s->driveEnabled ? Mathf::Lerp(linkTorque, std::fabs(vehicle->accelInput), vehicle->burnout) : 0.0f;

  if (!connected) {
    grounded = false;
  } else if (getContact) {
    CastForGround();
  } else if (grounded) {
    // Not this group's turn: the old contact travels with the wheel.
    contactPoint.point += localVel * engine::Time::fixedDeltaTime();
    // Between casts the normal, collider, distance and ground velocity stay those of the last
    // cast; only the point and the relative velocity follow the car.
    contactPoint.relativeVelocity = transform()->InverseTransformDirection(localVel - contactVelocity);
  }
  airTime = grounded ? 0.0f : airTime + engine::Time::fixedDeltaTime();
  // Besides the forces of this step, the point also serves the velocity sample of the next probe.
  // In the air the wheel's own position is used, since the contact point has been cleared.
  forceApplyPoint = s->applyForceAtGroundContact && grounded ? contactPoint.point : transform()->position();
}

void Wheel::CastForGround() {
  const Suspension& s = *suspensionParent.get();
  const engine::Rigidbody* body = rb.get();
  const engine::Transform* root = vp ? vp->transform() : nullptr;
  const bool wasGrounded = grounded;
  // The ray starts at the fully compressed point, so it must cover the travel and the radius: 0.3
  // m of travel at a target compression of 1 and a 0.35 m wheel give 0.65 m. The floors keep the
  // length positive when the settings are zero.
  const float length =
      Mathf::Max(s.suspensionDistance * Mathf::Max(0.001f, s.targetCompression) + actualRadius, 0.001f);
  const int mask = GlobalControl::WheelCastMask();
  // Trigger volumes (doors, zones, other cars' tyre targets) are nothing to stand on.
  constexpr auto kNoTriggers = engine::QueryTriggerInteraction::Ignore;

  engine::RaycastHit hit;
  bool found = ReuseLastCast(s.maxCompressPoint, s.springDirection, length, mask, hit);
  const bool cast = !found;
  // The old collider and distance are saved here because ClearContact and the assignments below
  // overwrite them before the next step could compare.
  const engine::Collider* before = contactPoint.col.get();
  const float beforeDistance = contactPoint.distance;
  if (!found) {
    ++groundCasts_;
    // The kept hit is dropped before the new cast, so a miss cannot leave old ground behind for
    // later steps to reuse.
    keptCast_.Forget();
    found = engine::Physics::Raycast(s.maxCompressPoint, s.springDirection, hit, length, mask, kNoTriggers);
    // The single ray stops at the nearest collider, which may be part of the car itself. Only then
    // is the costlier search through the hits along the ray needed.
    if (found && PartOf(hit, body, root)) {
      found = false;
      for (const engine::RaycastHit& h :
           engine::Physics::RaycastAll(s.maxCompressPoint, s.springDirection, length, mask, kNoTriggers)) {
        if (!PartOf(h, body, root)) {
          hit = h;
          found = true;
          break;
        }
      }
    }
    if (found) keptCast_.Keep(s.maxCompressPoint, s.springDirection, length, mask, hit);
  }
  const engine::Collider* col = found ? hit.collider.get() : nullptr;
  // A sleeping car whose ground the cast finds changed (moved, gone, something under the
  // tyre) wakes to settle on it.
  if (cast && (col != before || (col != nullptr && std::fabs(hit.distance - actualRadius - beforeDistance) > kGroundMoved))) {
    // Only a fresh cast can show a change, as a reused hit repeats the old one. A distance going
    // from 0.1200 m to 0.1205 m exceeds the 0.0001 m limit and wakes the car.
    if (engine::Rigidbody* car = rb.get(); car != nullptr && car->IsSleeping()) car->WakeUp();
  }
  if (col == nullptr) {
    ClearContact();
    return;
  }

  grounded = true;
  // The impact sound belongs to the step of landing, so a wheel that stays on the ground is silent
  // here. A popped tyre uses the rim's clip.
  if (!wasGrounded) {
    if (engine::AudioSource* source = impactSnd.get()) {
      engine::AudioClipPtr clip = popped ? rimHitClip
                                 : tireHitClips.empty()
                                     ? nullptr
                                     : tireHitClips[static_cast<size_t>(
                                           engine::Random::Range(0, static_cast<int>(tireHitClips.size())))];
      if (clip) source->PlayOneShot(clip);
    }
  }
  contactPoint.grounded = true;
  contactPoint.col = hit.collider;
  contactPoint.point = hit.point;
  contactPoint.normal = hit.normal;
  // This is the suspension travel in use: a hit at 0.47 m with a radius of 0.35 m leaves 0.12 m.
  contactPoint.distance = hit.distance - actualRadius;
  const engine::Rigidbody* ground = hit.rigidbody.get();
  // Ground with a body, such as a moving platform, gives its velocity at the contact, so a car
  // riding along with it shows no slip.
  contactVelocity = ground != nullptr ? ground->GetPointVelocity(hit.point) : Vector3::zero();
  contactPoint.relativeVelocity = transform()->InverseTransformDirection(localVel - contactVelocity);
  ReadSurface(*col);
  // The value -1 means no leak is running; testing for it keeps a tyre that stays on the spikes
  // from restarting its leak.
  if (col->CompareTag("Pop Tire") && canPop && airLeakTime == -1.0f && !popped) Deflate();
}

// A wheel in the air must cast, since it has no contact to repeat. An awake body has to be slow in
// both movement and rotation; the squares are compared, so 0.1 becomes 0.01.
bool Wheel::ReuseLastCast(const Vector3& from, const Vector3& dir, float length, int mask, engine::RaycastHit& hit) {
  if (!grounded) return false;
  // The ray follows the car's pose, whatever moves it (pedals, a knock); a car set moving
  // drifts off the cast's ray in a step or two, or fails the speed check first.
  const engine::Rigidbody* body = rb.get();
  if (body == nullptr || !body->IsSleeping()) {
    if (body == nullptr || body->velocity().sqrMagnitude() > kReuseSpeed * kReuseSpeed ||
        body->angularVelocity().sqrMagnitude() > kReuseSpeed * kReuseSpeed) {
      return false;
    }
  }
  return keptCast_.Reuse(from, dir, length, mask, kKeptCast, hit);
}

void Wheel::ReadSurface(const engine::Collider& collider) {
  if (const auto* surface = collider.gameObject()->GetComponent<GroundSurfaceInstance>()) {
    contactPoint.surfaceFriction = surface->friction;
    contactPoint.surfaceType = surface->surfaceType;
  } else {
    // Ground without a surface component takes twice its material's dynamic friction, so 0.6
    // becomes 1.2, and counts as surface type 0.
    contactPoint.surfaceFriction = 2.0f * collider.material().dynamicFriction;
    contactPoint.surfaceType = 0;
  }
}

void Wheel::ClearContact() {
  grounded = false;
  const Suspension* s = suspensionParent.get();
  contactPoint.grounded = false;
  // Without ground the suspension reads as fully extended, so the distance is the whole travel and
  // not zero, which would mean full compression.
  contactPoint.distance = s != nullptr ? s->suspensionDistance : 0.0f;
  contactPoint.normal = transform()->up();
  contactPoint.point = Vector3::zero();
  contactPoint.relativeVelocity = Vector3::zero();
  contactVelocity = Vector3::zero();
  // CastForGround compares the next hit with this empty collider, so ground that appears later
  // counts as a change.
  contactPoint.col = nullptr;
  contactPoint.surfaceFriction = 0.0f;
  contactPoint.surfaceType = 0;
}

// ---------------------------------------------------------------------------
// Steps 5-12

void Wheel::FixedUpdate() {
  // ApplyDrive must come first: it sets the travel that PlaceWheel uses, the two speeds whose
  // difference is the forward slip, and the speed that turns the rim in OrientWheel.
  if (!rb || !suspensionParent || !vp) return;
  ApplyDrive();
  PlaceWheel();
  if (grounded) {
    // Slip is the gap between rolling speed and wheel speed: 500 rolling and 600 turning give -1
    // at a stretch of 1. A stretch of zero is treated as 1 to avoid a division by zero.
    forwardSlip = (rawRPM - currentRPM) * 0.01f / (forwardCurveStretch != 0.0f ? forwardCurveStretch : 1.0f);
    sidewaysSlip =
        contactPoint.relativeVelocity.z * 0.1f / (sidewaysCurveStretch != 0.0f ? sidewaysCurveStretch : 1.0f);
    ApplyFriction();
  } else {
    forwardSlip = 0.0f;
    sidewaysSlip = 0.0f;
  }
  ApplyBurnoutSpin();
  UpdateTire();
  OrientWheel();
}

// The bias curve shapes the response at low speed and fades out towards the limit. With a limit of
// 1000 and the wheel rolling at 500 in the target's direction, the result is half curve and half
// plain t. Rolling against the target makes the ratio negative, which clamps to the curve alone.
float Wheel::EvaluateTorque(float t) const {
  const float limit = rpmBiasCurveLimit * Mathf::Sign(actualTargetRPM);
  float blend = limit != 0.0f ? rawRPM / limit : 0.0f;
  if (!std::isfinite(blend)) blend = 0.0f;
  return Mathf::Lerp(rpmBiasCurve.Evaluate(t), t, Mathf::Clamp01(blend));
}

void Wheel::ApplyDrive() {
  Suspension& s = *suspensionParent.get();
  const VehicleParent& vehicle = *vp.get();
  DriveForce* link = s.targetDrive.get();
  const float dt = engine::Time::fixedDeltaTime();
  const float timeScale = engine::Time::timeScale();
  const float handbrake = actualEbrake * vehicle.ebrakeInput;

  if (grounded) {
    // The unit is 50 per radian per second, not turns per minute: 10 m/s on a 0.5 m wheel gives a
    // magnitude of 1000. OrientWheel undoes it with its factor of 0.02.
    rawRPM = circumference > 0.0f
                 ? -100.0f * Mathf::PI * s.flippedSideFactor * contactPoint.relativeVelocity.x / circumference
                 : 0.0f;
  } else {
    // In the air there is no ground speed to measure, so the last value moves towards the drive's
    // target, faster with more torque or brake.
    rawRPM = Mathf::Lerp(rawRPM, actualTargetRPM,
                         timeScale * (actualTorque + s.brakeForce * vehicle.brakeInput + handbrake));
  }

  // Brake torque. When the brake reverses, each pedal brakes against the way the car rolls
  // (the throttle while rolling back). Standing, only both pedals together brake (a burnout):
  // otherwise the solver's creep of a car at rest would lock its wheels under the pedal that
  // should drive it off, and hold them locked for good.
  float b = s.brakeForce * vehicle.brakeInput;
  // With a brake force of 1, rolling back at 2 m/s with the throttle at 0.8 brakes by 0.8, and the
  // brake pedal adds nothing. At 0.2 m/s the throttle alone gives 0, so the car can pull away.
  // Rolling forward faster than 0.5 m/s leaves the brake pedal's value as it is.
  if (vehicle.brakeIsReverse) {
    const float forward = vehicle.localVelocity.z;
    if (forward < -kStandstill) {
      b = s.brakeForce * Mathf::Clamp01(vehicle.accelInput);
    } else if (forward <= kStandstill) {
      b = s.brakeForce * Mathf::Clamp01(Mathf::Min(vehicle.accelInput, vehicle.brakeInput));
    }
  }
  // A wheel without torque gets a little drag from the axle, which slows a coasting car.
  if (actualTorque == 0.0f) b += axleFriction * 0.1f;
  const bool hasTarget = link != nullptr && link->rpm != 0.0f;
  // A burnout releases the brakes of the driven wheels: at full burnout they are free to spin
  // while wheels without a turning drive stay braked.
  if (hasTarget) b *= 1.0f - vehicle.burnout;

  if (s.jammed || !connected) {
    currentRPM = 0.0f;
  } else {
    // Take a wheel rolling at 500 beyond the bias limit, a target of 1000 and a torque of 0.5. The
    // inner blend gives 750, and moving halfway there from 500 gives 625. A brake of 1 without
    // torque gives 0, a locked wheel. With no target, torque or brake the wheel keeps its rolling
    // speed.
    const bool drivenOrBraked = actualTargetRPM != 0.0f || b + handbrake > 0.0f;
    const float t = drivenOrBraked ? EvaluateTorque(actualTorque) : actualTorque;
    const float r = Mathf::Lerp(Mathf::Lerp(rawRPM, actualTargetRPM, t), 0.0f, Mathf::Max(b, handbrake));
    const float total = b + actualTorque + handbrake;
    currentRPM = Mathf::Lerp(rawRPM, r, drivenOrBraked ? EvaluateTorque(total) : total);
  }
  // A bias of 0 reports the wheel's own speed to the drive, a bias of 1 the speed of the ground
  // below it.
  if (link != nullptr && connected) link->feedbackRPM = Mathf::Lerp(currentRPM, rawRPM, feedbackRpmBias);

  // Visual travel: on the ground the contact, in the air back out to full travel.
  const float full = s.suspensionDistance * s.targetCompression;
  if (grounded) {
    travel_ = Mathf::Clamp(contactPoint.distance, 0.0f, s.suspensionDistance);
  } else {
    travel_ = Mathf::Lerp(travel_, full, s.extendSpeed * dt);
  }
}

void Wheel::ApplyFriction() {
  const Suspension& s = *suspensionParent.get();
  const VehicleParent& vehicle = *vp.get();
  engine::Rigidbody* body = rb.get();

  // What one direction's slide leaves of the grip in the other.
  const float fwd = std::fabs(forwardSlip);
  const float side = std::fabs(sidewaysSlip);
  float F = fwd;
  float S = side;
  // With a forward slip of 0.8 and a sideways slip of 0.3, the dependent mode leaves 0.5 forward
  // and 0 sideways. The forward and sideways modes reduce only the slip they are named after.
  switch (slipDependence) {
    case SlipDependenceMode::dependent:
      F = Mathf::Max(0.0f, fwd - side);
      S = Mathf::Max(0.0f, side - fwd);
      break;
    case SlipDependenceMode::forward: F = Mathf::Max(0.0f, fwd - side); break;
    case SlipDependenceMode::sideways: S = Mathf::Max(0.0f, side - fwd); break;
    case SlipDependenceMode::independent: break;
  }
  // A dependence of 1 with a sideways slip of 0.4 leaves 0.6 of the forward grip. From 2 upwards
  // nothing is lost, since the clamped slip takes away at most 1.
  const float forwardFactor = Mathf::Clamp01(forwardSlipDependence - Mathf::Clamp01(side));
  const float sidewaysFactor = Mathf::Clamp01(sidewaysSlipDependence - Mathf::Clamp01(fwd));
  const float fwdFriction = popped ? forwardRimFriction : forwardFriction;
  const float sideFriction = popped ? sidewaysRimFriction : sidewaysFriction;
  const float handbrake = actualEbrake * vehicle.ebrakeInput;
  // Driven wheels lose sideways grip in a burnout so that the tail can swing: a burnout of 0.5 at
  // 0.8 throttle keeps 0.1 of it. Any handbrake restores the full factor.
  const float k = vehicle.burnout > 0.0f && s.driveEnabled && handbrake == 0.0f
                      ? (1.0f - vehicle.burnout) * (1.0f - std::fabs(vehicle.accelInput))
                      : 1.0f;
  // Grip across the wheel depends on how level the ground is. Walls and overhangs both evaluate
  // the curve at 0.
  const float upright =
      normalFrictionCurve.Evaluate(Mathf::Clamp01(Vector3::Dot(contactPoint.normal, GlobalControl::WorldUpDir())));
  // The curves receive slip without a sign, so the direction is put back here. The x axis runs
  // along the roll and z across it; the minus sign makes the sideways part oppose the slide.
  const Vector3 local(
      forwardFrictionCurve.Evaluate(F) * Sign3(forwardSlip) * fwdFriction * forwardFactor * s.flippedSideFactor, 0.0f,
      -sidewaysFrictionCurve.Evaluate(S) * Sign3(sidewaysSlip) * sideFriction * sidewaysFactor * upright * k);
  const float rolling = Mathf::Clamp01(10.0f * std::fabs(contactPoint.relativeVelocity.x));
  // At a compression of 0.4 a rolling wheel gets 0.8 of the force and a standing one 0.5. The
  // rolling share is complete from 0.1 m/s.
  const Vector3 target = transform()->TransformDirection(local) *
                         ((0.5f + 0.5f * (1.0f - s.compression) * rolling) * contactPoint.surfaceFriction);
  // A smoothness of 0 takes the new force at once, and values near 1 follow it slowly. The blend
  // continues while the car sleeps, so it is up to date on waking.
  frictionForce = Vector3::Lerp(frictionForce, target, 1.0f - frictionSmoothness);
  // A sleeping car stands as the solver left it; a force would only wake it.
  if (body->IsSleeping()) return;
  body->AddForceAtPosition(frictionForce, forceApplyPoint, engine::ForceMode::Acceleration);
  engine::Rigidbody* ground = contactPoint.col ? contactPoint.col->attachedRigidbody() : nullptr;
  if (ground != nullptr && ground != body) {
    // A movable body under the wheel is pushed the opposite way at the contact; static ground has
    // no body and is skipped.
    ground->AddForceAtPosition(-frictionForce, contactPoint.point, engine::ForceMode::Acceleration);
  }
}

// Steering during a burnout pushes the driven end sideways. Full steer, a spin of 5, a wheel speed
// of 1000, a torque of 0.1 or more, full burnout and a surface friction of 1 give 0.5 m/s².
// Without steering the force is zero, and a popped tyre halves it.
void Wheel::ApplyBurnoutSpin() {
  const Suspension& s = *suspensionParent.get();
  const VehicleParent& vehicle = *vp.get();
  const DriveForce* link = s.targetDrive.get();
  if (vehicle.burnout <= 0.0f || link == nullptr || link->rpm == 0.0f) return;
  if (actualEbrake * vehicle.ebrakeInput != 0.0f || !connected || !grounded) return;
  const Vector3 force = s.forwardDir * -s.flippedSideFactor *
                        (vehicle.steerInput * vehicle.burnoutSpin * currentRPM * Mathf::Min(0.1f, link->torque) *
                         0.001f * vehicle.burnout * (popped ? 0.5f : 1.0f) * contactPoint.surfaceFriction);
  if (engine::Rigidbody* body = rb.get()) {
    body->AddForceAtPosition(force, s.transform()->position(), engine::ForceMode::Acceleration);
  }
}

void Wheel::UpdateTire() {
  // The tyre mesh follows the flag by comparison, so a change made elsewhere shows as well. A pop
  // further down in this method becomes visible one step later.
  if (popped != shownPopped_) {
    shownPopped_ = popped;
    if (engine::Transform* t = tire.get()) t->gameObject()->SetActive(!popped);
  }
  if (airLeakTime < 0.0f) return;
  // A full tyre is empty after 2 s, and ProbeGround shrinks the radius along with it.
  tirePressure = Mathf::Clamp01(tirePressure - 0.5f * engine::Time::fixedDeltaTime());
  if (grounded) {
    // The leak counts driving, not time: at normal time factors, 1000 of wheel speed adds 1 and 20
    // m/s adds 2, and the larger one counts. At 2 per step the tyre pops after 501 steps, while
    // one in the air does not advance.
    airLeakTime += Mathf::Max(std::fabs(currentRPM) * 0.001f, localVel.magnitude() * 0.1f) *
                   engine::Time::timeScale() * TimeMaster::inverseFixedTimeFactor();
  }
  // The exact comparison with zero works because Clamp01 stops the pressure there.
  if (airLeakTime > 1000.0f && tirePressure == 0.0f) {
    popped = true;
    airLeakTime = -1.0f;
    if (engine::AudioSource* source = impactSnd.get()) {
      source->pitch = 1.0f;
      if (tirePopClip) source->PlayOneShot(tirePopClip);
    }
  }
}

void Wheel::PlaceWheel() {
  const Suspension& s = *suspensionParent.get();
  // Along the travel, in the suspension's frame.
  const Vector3 along = s.transform()->InverseTransformDirection(s.springDirection);
  // The result can serve as a local position because the wheel is a direct child of the suspension
  // object.
  const Vector3 place = along * travel_;
  if (!Same(place, transform()->localPosition())) transform()->SetLocalPosition(place);
}

void Wheel::OrientWheel() {
  const Suspension& s = *suspensionParent.get();
  engine::Transform* self = transform();
  // The two sides steer by different amounts: 20 degrees with a factor of 0.1 gives 22 for the
  // wheel whose side factor matches the sign of the steering, and 18 for the other.
  const float a = Mathf::Sign(s.steerAngle) == s.flippedSideFactor ? s.ackermannFactor : -s.ackermannFactor;
  const Vector3 euler(s.camberAngle + s.flippedSideFactor * s.casterAngle * s.steerAngle,
                      s.steerDegrees * (1.0f + a) - s.flippedSideFactor * s.toeAngle, 0.0f);
  // Unchanged angles on an unchanged pose (a car at rest): nothing to work out again.
  if (!(wheelPosed_ && Same(euler, poseEuler_) && Same(self->localRotation(), poseWheel_))) {
    // Angles that are not finite do not count as posed, so the next step tries again instead of
    // skipping.
    wheelPosed_ = std::isfinite(euler.x) && std::isfinite(euler.y);
    if (wheelPosed_) {
      PlaceRotation(*self, engine::Quaternion::Euler(euler));
    } else {
      self->SetLocalEulerAngles(euler);  // refused and logged there
    }
    poseEuler_ = euler;
    // The rotation is read back from the transform, not taken from the computed one, so the exact
    // comparison holds next time and also notices when something else has turned the wheel.
    poseWheel_ = self->localRotation();
  }
  // A speed of 1000 is 20 radians per second, about 23 degrees in a step of 0.02 s. Wrapping at
  // 360 keeps the angle small and therefore precise on long drives.
  if (engine::Transform* r = rim.get()) {
    // The rim turns about the axle at the wheel's speed (RPM here is 50 / pi turns per unit).
    spin_ = Mathf::Repeat(spin_ + currentRPM * 0.02f * Mathf::Rad2Deg * engine::Time::fixedDeltaTime() *
                                      -s.flippedSideFactor,
                          360.0f);
    if (!(rimPosed_ && spin_ == poseSpin_ && Same(r->localRotation(), poseRim_))) {
      // The spin is multiplied in front of the rest rotation, so a rim modelled at an angle keeps
      // it and still turns about the wheel's own forward axis.
      PlaceRotation(*r, engine::Quaternion::AngleAxis(spin_, Vector3::forward()) * rimRest_);
      rimPosed_ = true;
      poseSpin_ = spin_;
      poseRim_ = r->localRotation();
    }
  }
}

}  // namespace game
