/*
 * Copies the car's ground position and heading onto a flat map icon, and destroys that icon
 * together with the car.
 */
#include "game/city/police_locator_ui.h"

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "game/core/game_manager.h"

namespace game {

void PoliceLocatorUI::LateUpdate() {
  engine::Transform* icon = uiCar.get();
  const GameManager* hub = GameManager::Instance();
  if (icon == nullptr || hub == nullptr) return;
  const engine::Vector3 at = transform()->position();
  if (hub->DistanceFromPlayer(at) > kTrackDistance) return;  // stays where it was
  // World x and z become map x and y: a car at (100, 5, 40) puts its icon at (128.5, 51.4).
  icon->SetLocalPosition(engine::Vector3(at.x, at.z, 0.0f) * kMapScale);
  icon->SetLocalEulerAngles(engine::Vector3(0.0f, 0.0f, -transform()->eulerAngles().y));
}

void PoliceLocatorUI::OnDestroy() {
  if (engine::Transform* icon = uiCar.get()) engine::Destroy(icon->gameObject());
}

}  // namespace game
