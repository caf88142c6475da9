/*
 * Drives a camera rig around the flown plane and switches between a locked and a free view.
 * LateUpdate handles an arrest first, then input, then one of the two views; both keep the rig on
 * the plane's position. The locked view stores the rig's angles every frame, and the free view
 * starts from them. Awake publishes the latest instance, and OnDisable releases the camera shake
 * if it points at this camera.
 */
#include "game/vehicles/camera_controller_planes.h"

#include "engine/addons/camera_shake.h"
#include "engine/core/time.h"
#include "engine/input/cursor.h"
#include "engine/input/input.h"
#include "engine/math/quaternion.h"
#include "engine/math/vector3.h"
#include "game/core/game_manager.h"
#include "game/vehicles/aviro_controls.h"

namespace game {

namespace {

using engine::Quaternion;
using engine::Vector3;

CameraControllerPlanes* current = nullptr;

constexpr float kBustedRoll = 10.0f;
constexpr float kBustedTurn = 0.6f;   // per second
constexpr float kCameraMove = 3.0f;   // per second
constexpr Vector3 kFreeOffset{0.0f, 0.0f, 15.0f};

}  // namespace

CameraControllerPlanes* CameraControllerPlanes::instance() { return current; }

void CameraControllerPlanes::Awake() { current = this; }

void CameraControllerPlanes::OnDestroy() {
  // A newer instance may have registered since, and it must stay registered when an older one is
  // destroyed.
  if (current == this) current = nullptr;
}

engine::Transform* CameraControllerPlanes::Camera() const {
  const engine::Transform* rig = cameraRig.get();
  return rig != nullptr && rig->childCount() > 0 ? rig->GetChild(0) : nullptr;
}

void CameraControllerPlanes::LateUpdate() {
  engine::Transform* rig = cameraRig.get();
  if (rig == nullptr) return;
  const float dt = engine::Time::deltaTime();
  const GameManager* hub = GameManager::Instance();
  if (hub != nullptr && hub->busted) {
    const Quaternion rolled = Quaternion::Euler(rig->eulerAngles().x, rig->localEulerAngles().y, kBustedRoll);
    rig->SetLocalRotation(Quaternion::Lerp(rig->localRotation(), rolled, kBustedTurn * dt));
    // Leaving here stops the follow, the view toggle and the orbit input for as long as the arrest
    // lasts.
    return;
  }
  if (engine::Input::GetButtonDown("ToggleCamera")) freeCamera = !freeCamera;
  // Checked after the toggle, so Escape wins when both are pressed in the same frame.
  if (engine::Input::GetKeyDown(engine::KeyCode::Escape)) freeCamera = false;
  const AviroControls* plane = player.get();
  if (plane == nullptr) return;
  const engine::Transform& flown = *plane->transform();
  rig->SetPosition(flown.position());
  engine::Transform* eye = Camera();
  if (freeCamera) {
    rig->SetRotation(Quaternion::Slerp(rig->rotation(), Quaternion::Euler(rigRotationX, rigRotationY, 0.0f),
                                       rotationSlerpSpeed * dt));
    engine::Cursor::SetLockState(engine::CursorLockMode::Locked);
    if (eye != nullptr) eye->SetLocalPosition(Vector3::Slerp(eye->localPosition(), kFreeOffset, kCameraMove * dt));
    if (!plane->enableMobileInput) {
      const float turn = cameraSensitivty * rotationSpeed * dt;
      // Input changes the angles after this frame's rotation, so it shows from the next frame.
      // With the default speed and sensitivity, a full axis over 0.02 seconds adds 2 degrees.
      rigRotationY += engine::Input::GetAxis("CameraHorizontal") * turn;
      rigRotationX += engine::Input::GetAxis("CameraVertical") * turn;
    }
    return;
  }
  rig->SetRotation(Quaternion::Slerp(rig->rotation(), flown.rotation(), rotationSlerpSpeed * dt));
  engine::Cursor::SetLockState(engine::CursorLockMode::None);
  const Vector3 angles = rig->eulerAngles();
  // Keeps the free view's angles equal to the current pose, so switching over does not jump.
  rigRotationX = angles.x;
  rigRotationY = angles.y;
  if (eye != nullptr) {
    if (const engine::Transform* seat = plane->lockedCameraPosition.get()) {
      eye->SetPosition(Vector3::Slerp(eye->position(), seat->position(), kCameraMove * dt));
    }
  }
}

void CameraControllerPlanes::OnDisable() {
  engine::CameraShake* shake = engine::CameraShake::Instance();
  if (shake == nullptr) return;
  const engine::Transform* target = shake->camToShake.get();
  if (target == nullptr) return;
  const engine::Transform* eye = Camera();
  // The target is known to be non-null here, so a missing camera or rig cannot match by accident.
  if (target == eye || target == cameraRig.get() || target == transform()) shake->camToShake = nullptr;
}

}  // namespace game
