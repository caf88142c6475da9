#include "game/vehicles/aviro_controls.h"

#include "engine/core/log.h"
#include "engine/physics/rigidbody.h"
#include "game/core/game_manager.h"
#include "game/vehicles/camera_controller_planes.h"

namespace game {

void AviroControls::ActivatePlane(bool on) {
  active = on;
  if (auto* body = GetComponent<engine::Rigidbody>()) {
    body->SetUseGravity(!on);
    if (!on) {
      body->SetVelocity(engine::Vector3::zero());
      body->SetAngularVelocity(engine::Vector3::zero());
    }
  }
  const GameManager* hub = GameManager::Instance();
  if (CameraControllerPlanes* cam = hub != nullptr ? hub->planeCam.get() : nullptr) {
    if (on) cam->player = this;
    if (engine::Transform* rigParent = cam->transform()->parent()) rigParent->gameObject()->SetActive(on);
  }
}

void AviroControls::ShootRocket() { engine::Log::Info("AviroControls: the plane has no rockets yet"); }

const engine::MethodTable& AviroControls::Methods() const {
  static const engine::MethodTable table =
      engine::MethodTable::Of<AviroControls>("AviroControls", {{"ShootRocket", &AviroControls::ShootRocket}});
  return table;
}

}  // namespace game
