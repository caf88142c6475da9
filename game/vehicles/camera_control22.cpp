/*
 * Trails a target vehicle in the far view and copies a view point's pose in first person.
 * Initialize caches the vehicle's components that the later steps read. FixedUpdate smooths a
 * heading frame held by a separate looker object and places this transform from it, while
 * LateUpdate eases field of view, boost shake and drift roll on the camera and its anchor.
 * SetBumpRotation runs on a repeating timer and just picks the shake targets that LateUpdate moves
 * toward.
 */
#include "game/vehicles/camera_control22.h"

#include <cmath>

#include "engine/core/engine.h"
#include "engine/core/random.h"
#include "engine/core/time.h"
#include "engine/math/mathf.h"
#include "engine/physics/physics.h"
#include "game/vehicles/motor.h"
#include "game/vehicles/stunt_detect.h"
#include "game/vehicles/time_master.h"
#include "game/vehicles/vehicle_parent.h"

namespace game {

using engine::Mathf;
using engine::Quaternion;
using engine::Vector3;

void CameraControl22::Start() {
  tr = transform();
  if (!cam) cam = gameObject()->GetComponentInChildren<engine::Camera>(true);
  Initialize();
  InvokeRepeating("SetBumpRotation", 1.0f, 0.05f);
}

// Height and distance are rebuilt from the ini values, so repeated calls do not pile up the
// vehicle's changes. FixedUpdate works from the body and vehicle cached here, so a new target
// needs another call.
void CameraControl22::Initialize() {
  if (engine::Transform* car = target.get()) {
    vp = car->gameObject()->GetComponent<VehicleParent>();
    motor = car->gameObject()->GetComponentInChildren<Motor>();
    stunt = car->gameObject()->GetComponent<StuntDetect>();
    const VehicleParent* v = vp.get();
    height = iniHeight + (v != nullptr ? v->cameraHeightChange : 0.0f);
    distance = iniDist + (v != nullptr ? v->cameraDistanceChange : 0.0f);
    forwardLook = car->forward();
    upLook = car->up();
    targetBody = car->gameObject()->GetComponent<engine::Rigidbody>();
  }
  if (!lookObj) lookObj = engine::GameObject::Create("Camera Looker")->transform();
}

void CameraControl22::SetInput(float x, float y) {
  xInput = x;
  yInput = y;
}

void CameraControl22::SetBumpRotation() {
  tarZRot = static_cast<float>(engine::Random::Range(-1, 1));
  // Dividing a point in the unit circle by 20 keeps the shake within 0.05 units of the rest
  // position.
  const engine::Vector2 p = engine::Random::insideUnitCircle() / 20.0f;
  tarPos = Vector3(p.x, p.y, 0.0f);
}

void CameraControl22::FixedUpdate() {
  engine::Transform* car = target.get();
  const engine::Rigidbody* body = targetBody.get();
  engine::Transform* frame = lookObj.get();
  if (angle != CameraAngle::Far || car == nullptr || body == nullptr || frame == nullptr) return;
  const float rate = TimeMaster::inverseFixedTimeFactor();
  const VehicleParent* v = vp.get();
  if (v != nullptr && v->groundedWheels > 0 && v->norm) {
    // The norm transform's up axis serves as the heading and its forward axis as the up direction.
    // With no wheel grounded this block is skipped, so the last grounded pair stays in use.
    Vector3 ahead = v->norm->up();
    if (stayFlat) ahead = Vector3(ahead.x, 0.0f, ahead.z).normalized();
    targetForward = ahead;
    targetUp = stayFlat ? Vector3::up() : v->norm->forward();
  }
  const Vector3 wanted = xInput != 0.0f || yInput != 0.0f ? Vector3(xInput, 0.0f, yInput).normalized() : Vector3(0, 0, 1);
  lookDir = Vector3::Slerp(lookDir, wanted, 0.1f * rate);
  smoothYRot = Mathf::Lerp(smoothYRot, body->angularVelocity().y, 0.02f * rate);
  Vector3 up = targetUp;
  engine::RaycastHit ground;
  // The ground normal replaces the up direction only when a hit lies within 1 unit and, for unit
  // vectors, tilts less than 60 degrees from it (dot above 0.5), which keeps walls from rolling
  // the view.
  if (!stayFlat && engine::Physics::Raycast(car->position(), -targetUp, ground, 1.0f, castMask,
                                            engine::QueryTriggerInteraction::Ignore) &&
      Vector3::Dot(ground.normal, targetUp) > 0.5f) {
    up = ground.normal;
  }
  upLook = Vector3::Lerp(upLook, up, 0.05f * rate);
  forwardLook = Vector3::Lerp(forwardLook, targetForward, 0.05f * rate);
  // Blending between opposite directions can pass through zero, which gives no rotation to look
  // along; the frame then keeps its last pose.
  if (forwardLook.sqrMagnitude() > 1e-6f && upLook.sqrMagnitude() > 1e-6f) {
    frame->SetPositionAndRotation(car->position(), Quaternion::LookRotation(forwardLook, upLook));
  }
  // Swings the view against the smoothed yaw rate. With lookDir (0, 0, 1) and smoothYRot 1, about
  // (0.17, 0, 0.11) is subtracted, leaving roughly (-0.19, 0, 0.98) after normalizing.
  Vector3 d = (lookDir - Vector3(std::sin(smoothYRot), 0.0f, std::cos(smoothYRot)) * std::fabs(smoothYRot) * 0.2f)
                  .normalized();
  if (d.sqrMagnitude() < 0.5f) d = Vector3(0, 0, 1);
  const Vector3 dir = frame->TransformDirection(d);
  // Speed pulls the camera further back: 1 unit at speed 20, and the full 2 units from speed 40
  // up. Height is added along world Y, whatever the frame's tilt.
  const Vector3 desired = frame->position() - dir * distance - dir * Mathf::Min(0.05f * body->velocity().magnitude(), 2.0f) +
                          Vector3(0.0f, height, 0.0f);
  engine::RaycastHit hit;
  const float near = cam ? cam->nearClipPlane : 0.3f;
  if (engine::Physics::Linecast(car->position(), desired, hit, castMask, engine::QueryTriggerInteraction::Ignore)) {
    // Moves from the obstacle back toward the car by the near plane plus 0.3, so the near plane
    // does not cut into the surface.
    transform()->SetPosition(hit.point + (car->position() - hit.point).normalized() * (near + 0.3f));
  } else {
    transform()->SetPosition(desired);
  }
  transform()->SetRotation(Quaternion::LookRotation(dir, frame->up()));
}

void CameraControl22::LateUpdate() {
  engine::Camera* camera = cam.get();
  const Motor* engineOf = motor.get();
  const float dt = engine::Time::deltaTime();
  if (camera != nullptr && engineOf != nullptr) {
    engine::Transform* view = camera->transform();
    const bool boosting = engineOf->boosting;
    camera->fieldOfView = Mathf::Lerp(camera->fieldOfView, boosting ? 80.0f : 60.0f, 2.0f * dt);
    view->SetLocalPosition(Vector3::Lerp(view->localPosition(), boosting ? tarPos : Vector3::zero(), 20.0f * dt));
    view->SetLocalRotation(
        Quaternion::Slerp(view->localRotation(), Quaternion::Euler(0.0f, 0.0f, boosting ? tarZRot : 0.0f), 30.0f * dt));
    if (engine::Transform* anchor = camAnchor.get()) {
      const StuntDetect* detector = stunt.get();
      if (detector != nullptr && detector->drifting) {
        const float yawRate = targetBody ? targetBody->angularVelocity().y : 0.0f;
        // The roll opposes the turn: a yaw rate of 2 aims for -10 degrees.
        anchor->SetLocalRotation(
            Quaternion::Slerp(anchor->localRotation(), Quaternion::Euler(0.0f, 0.0f, -5.0f * yawRate), 2.0f * dt));
      } else {
        anchor->SetLocalRotation(Quaternion::Slerp(anchor->localRotation(), Quaternion::identity(), 3.0f * dt));
      }
    }
  }
  if (angle == CameraAngle::FirstPerson) {
    if (const engine::Transform* point = FPVTarget.get()) {
      transform()->SetPositionAndRotation(point->position(), point->rotation());
    }
  }
}

// Initialize creates the looker as an object of its own, so it has to be destroyed explicitly
// here.
void CameraControl22::OnDestroy() {
  if (engine::Transform* frame = lookObj.get()) engine::Destroy(frame->gameObject());
}

const engine::MethodTable& CameraControl22::Methods() const {
  // The string must match the one Start passes to InvokeRepeating.
  static const engine::MethodTable table = engine::MethodTable::Of<CameraControl22>(
      "CameraControl22", {{"SetBumpRotation", &CameraControl22::SetBumpRotation}});
  return table;
}

}  // namespace game
