/*
 * Turns a rig from smoothed mouse movement and keeps its camera out of obstacles. FixedUpdate
 * tests the line of sight and records the hit point; Update then eases the camera toward that
 * point, or back to the local position stored by Start.
 */
#include "game/vehicles/car_cam.h"

#include "engine/core/time.h"
#include "engine/input/input.h"
#include "engine/math/mathf.h"
#include "engine/physics/physics.h"

namespace game {

using engine::Mathf;

void CarCam::Start() {
  if (!cam && transform()->childCount() > 0) cam = transform()->GetChild(0);
  if (const engine::Transform* view = cam.get()) camStartPos = view->localPosition();
  engine::Cursor::SetLockState(wantedMode);
  engine::Cursor::SetVisible(false);
}

void CarCam::Update() {
  const float scale = sensitivity * smoothing;
  const engine::Vector2 raw(engine::Input::GetAxisRaw("Mouse X") * scale, engine::Input::GetAxisRaw("Mouse Y") * scale);
  // Smoothing 2 moves halfway to the new input each frame; 0 would divide by zero, so it takes the
  // input at once.
  const float t = smoothing != 0.0f ? 1.0f / smoothing : 1.0f;
  smoothV = engine::Vector2(Mathf::Lerp(smoothV.x, raw.x, t), Mathf::Lerp(smoothV.y, raw.y, t));
  mouseLook = mouseLook + smoothV;
  // The pitch is negated when applied, so the rig's x angle runs from -30 to 50 degrees.
  mouseLook.y = Mathf::Clamp(mouseLook.y, -50.0f, 30.0f);
  transform()->SetEulerAngles(engine::Vector3(-mouseLook.y, mouseLook.x, 0.0f));
  engine::Transform* view = cam.get();
  if (view == nullptr) return;
  const float dt = engine::Time::deltaTime();
  if (viewBlocked) {
    view->SetPosition(engine::Vector3::Lerp(view->position(), camTarPos, 20.0f * dt));
  } else {
    view->SetLocalPosition(engine::Vector3::Lerp(view->localPosition(), camStartPos, 10.0f * dt));
  }
}

void CarCam::FixedUpdate() {
  const engine::Transform* view = cam.get();
  if (view == nullptr) return;
  engine::RaycastHit hit;
  // Tests the rest position rather than the current one; a camera already pulled in would see a
  // clear line and swing back out.
  const engine::Vector3 seen = transform()->TransformPoint(camStartPos);
  viewBlocked = engine::Physics::Linecast(transform()->position(), seen, hit, (1 << 0) | (1 << 3),
                                          engine::QueryTriggerInteraction::Ignore);
  if (viewBlocked) camTarPos = hit.point;
}

}  // namespace game
