/*
 * Eases this transform toward a target point in fixed steps and turns it to face that point's
 * parent. An arrest takes over the step: the rig stays where it is and just its first child, the
 * camera, moves and rolls. OnDisable clears that local offset.
 */
#include "game/vehicles/camera_smooth_follow.h"

#include "engine/core/time.h"
#include "engine/math/quaternion.h"
#include "game/core/game_manager.h"

namespace game {

namespace {
const engine::Vector3 kBustedZoom{0.0f, 0.0f, 2.0f};
constexpr float kBustedRoll = 10.0f;
constexpr float kZoomRate = 0.3f;
constexpr float kTiltRate = 0.6f;
}  // namespace

engine::Transform* CameraSmoothFollow::Eye() const {
  return transform()->childCount() > 0 ? transform()->GetChild(0) : nullptr;
}

void CameraSmoothFollow::FixedUpdate() {
  const float dt = engine::Time::fixedDeltaTime();
  const GameManager* hub = GameManager::Instance();
  if (hub != nullptr && hub->busted) {
    if (engine::Transform* eye = Eye()) {
      eye->SetLocalPosition(engine::Vector3::Lerp(eye->localPosition(), kBustedZoom, kZoomRate * dt));
      eye->SetLocalRotation(engine::Quaternion::Slerp(eye->localRotation(),
                                                      engine::Quaternion::Euler(0.0f, 0.0f, kBustedRoll), kTiltRate * dt));
    }
    return;
  }
  const engine::Transform* point = target.get();
  if (point == nullptr) return;
  engine::Transform* self = transform();
  // With damping 5 and a step of 0.02 seconds, each step closes a tenth of the remaining gap.
  self->SetPosition(engine::Vector3::Lerp(self->position(), point->position(), damping * dt));
  // A camera point without a look-at point above it is only followed.
  const engine::Transform* lookAt = point->parent();
  if (lookAt == nullptr) return;
  const engine::Vector3 ahead = lookAt->position() - self->position();
  // With the look-at point practically at the camera there is no direction to face, so the last
  // rotation is kept.
  if (ahead.sqrMagnitude() < 1e-6f) return;
  const engine::Quaternion facing = engine::Quaternion::LookRotation(ahead, point->up());
  self->SetRotation(smoothRotation ? engine::Quaternion::Slerp(self->rotation(), facing, rotationDamping * dt) : facing);
}

// Needed because the normal follow never touches the camera's local pose, so an arrest's zoom and
// roll would otherwise remain.
void CameraSmoothFollow::OnDisable() {
  if (engine::Transform* eye = Eye()) {
    eye->SetLocalPosition(engine::Vector3::zero());
    eye->SetLocalRotation(engine::Quaternion::identity());
  }
}

}  // namespace game
