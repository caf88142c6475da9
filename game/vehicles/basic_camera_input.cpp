/*
 * Steps the camera angle and passes the look values on to the camera. `FixedUpdate` forwards them
 * on each physics step, while `ChangeCameraAngle` acts at once and finds the camera itself if
 * `Start` has not yet run.
 */
#include "game/vehicles/basic_camera_input.h"

#include "engine/math/quaternion.h"
#include "game/vehicles/camera_control.h"

namespace game {

namespace {
constexpr float kFirstPersonNearClip = 0.12f;
constexpr float kNearClip = 0.3f;
}  // namespace

void BasicCameraInput::Start() {
  if (!cam) cam = GetComponent<CameraControl>();
}

void BasicCameraInput::FixedUpdate() {
  CameraControl* camera = cam.get();
  if (camera == nullptr || xInputAxis.empty() || yInputAxis.empty()) return;
  camera->SetInput(lookRotX, lookRotY);
}

void BasicCameraInput::ChangeCameraAngle() {
  CameraControl* camera = cam ? cam.get() : GetComponent<CameraControl>();
  if (camera == nullptr) return;
  // The remainder wraps the angle: 1 becomes 2, and 2 becomes (2 + 1) % 3 = 0.
  camera->angle = static_cast<CameraAngle>((static_cast<int>(camera->angle) + 1) % 3);
  engine::Transform* anchor = camera->camAnchor.get();
  engine::Transform* view = anchor != nullptr && anchor->childCount() > 0 ? anchor->GetChild(0) : nullptr;
  if (view != nullptr) {
    if (camera->angle == CameraAngle::TopDown) {
      view->SetLocalPosition(engine::Vector3(0.0f, 25.0f, -5.0f));
      view->SetLocalEulerAngles(engine::Vector3(50.0f, 0.0f, 0.0f));
    } else {
      // Clears the raised top-down pose, which would otherwise carry over into the next angle.
      view->SetLocalPosition(engine::Vector3::zero());
      view->SetLocalRotation(engine::Quaternion::identity());
    }
  }
  camera->SetNearClipping(camera->angle == CameraAngle::FirstPerson ? kFirstPersonNearClip : kNearClip);
}

}  // namespace game
