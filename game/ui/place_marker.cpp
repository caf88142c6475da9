#include "game/ui/place_marker.h"

#include "engine/core/transform.h"
#include "game/core/game_manager.h"
#include "game/multiplayer/mp_ui_manager.h"
#include "game/ui/ui_manager.h"
#include "game/vehicles/vehicle_parent.h"

namespace game {

namespace {

/// The player drives a car of the taxi job, whose fares set the waypoint themselves.
bool DrivingTaxiFare() {
  const GameManager* hub = GameManager::Instance();
  const MobileInputGet* car = hub != nullptr ? hub->carToDrive.get() : nullptr;
  const VehicleParent* vehicle = car != nullptr ? car->vp.get() : nullptr;
  return vehicle != nullptr && vehicle->crazyTaxi;
}

}  // namespace

void PlaceMarker::OnPointerDown(engine::PointerEventData&) { placeMarker = !DrivingTaxiFare(); }

void PlaceMarker::OnDrag(engine::PointerEventData& data) {
  placeMarker = false;
  // Under a screen canvas world space is screen pixels.
  engine::Transform* t = transform();
  t->SetPosition(t->position() + engine::Vector3(data.delta.x, data.delta.y, 0.0f));
}

void PlaceMarker::OnPointerUp(engine::PointerEventData& data) {
  if (!placeMarker) return;
  placeMarker = false;
  // Where this pointer lifted: a mouse or a second finger taps where it is.
  if (UIManager* ui = UIManager::Instance()) {
    ui->PlaceMarkerOnWorld(data.position);
  } else if (MPUIManager* match = MPUIManager::Instance()) {
    match->PlaceMarkerOnWorld(data.position);
  }
}

}  // namespace game
