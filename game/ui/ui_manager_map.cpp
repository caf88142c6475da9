// The full map: opened centred on the player with a snapshot of the police, zoomed by
// its slider, and the waypoint set from a tap on it or from a world position.

#include "engine/core/engine.h"
#include "game/city/ai_manager.h"
#include "game/core/game_manager.h"
#include "game/ui/map_markers.h"
#include "game/ui/city_display.h"
#include "game/ui/ui_manager.h"

namespace game {

namespace {

void SetActive(const engine::Ref<engine::GameObject>& object, bool active) {
  if (engine::GameObject* o = object.get()) o->SetActive(active);
}

}  // namespace

engine::Vector2 UIManager::MapCentring(float x, float z) {
  return {2425.0f - 3.4f * x - x * 2425.0f / 100000.0f, -1500.0f - 3.4f * z + z * 1500.0f / 100000.0f};
}

void UIManager::DestroyMapMarkers() { MapMarkers::Clear(mapPoliceLocations); }

void UIManager::OpenMap(bool open) {
  if (!open) {
    SetActive(Map, false);
    DestroyMapMarkers();
    HoldTime(mapPause_, false);
    return;
  }
  SetActive(Map, true);
  LocatePlayerOnMap();
  engine::Transform* layer = CityOps::PlaceMapArrow(*this);
  // A snapshot of the police where they are now.
  DestroyMapMarkers();
  if (const AIManager* population = AIManager::Instance(); population != nullptr && layer != nullptr) {
    MapMarkers::PlacePolice(*population, *layer, popoCarLocator.get(), true, policeLocater.get(), mapPoliceLocations);
  }
  HoldTime(mapPause_, true);
}

void UIManager::LocatePlayerOnMap() { CityOps::LocatePlayerOnMap(*this); }

void UIManager::OnMapZoomed(float value) { CityOps::OnMapZoomed(*this, value); }

void UIManager::PlaceMarkerOnWorld(engine::Vector2 markerCanvasPos) {
  CityOps::PlaceMarkerOnWorld(*this, markerCanvasPos, kMapUnitsPerMetre);
}

void UIManager::PlaceMarkerOnWorld(engine::Vector3 position) { CityOps::PlaceMarkerOnWorld(*this, position); }

void UIManager::RemoveMarker() { CityOps::RemoveMarker(*this); }

}  // namespace game
