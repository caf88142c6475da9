// The full map: opened centred on the player with a snapshot of the police, zoomed by
// its slider, and the waypoint set from a tap on it or from a world position.

#include <cmath>
#include <string>

#include "engine/core/engine.h"
#include "engine/core/log.h"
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

// Built by append: GCC 12's -O3 warns falsely about "literal" + string.
std::string Format(engine::Vector2 v) {
  return std::string("(").append(std::to_string(v.x)).append(", ").append(std::to_string(v.y)).append(")");
}

std::string Format(engine::Vector3 v) {
  return std::string("(")
      .append(std::to_string(v.x))
      .append(", ")
      .append(std::to_string(v.y))
      .append(", ")
      .append(std::to_string(v.z))
      .append(")");
}

engine::Vector3 OnMap(engine::Vector3 world) { return MapMarkers::OnMap(world); }

/// The player's transform, or null.
engine::Transform* PlayerTransform() {
  const GameManager* hub = GameManager::Instance();
  const PlayerController* character = hub != nullptr ? hub->player.get() : nullptr;
  return character != nullptr ? character->transform() : nullptr;
}

}  // namespace

engine::Vector2 UIManager::MapCentring(float x, float z) {
  return {2425.0f - 3.4f * x - x * 2425.0f / 100000.0f, -1500.0f - 3.4f * z + z * 1500.0f / 100000.0f};
}

void UIManager::CentreMapOnPlayer() {
  engine::RectTransform* image = mapImage.get();
  if (image == nullptr) return;
  image->transform()->SetLocalScale(engine::Vector3::one() * kMapOpenScale);
  if (engine::Slider* zoom = mapZSlider.get()) zoom->SetValue(kMapOpenScale);
  if (const engine::Transform* body = PlayerTransform()) {
    const engine::Vector3 at = body->position();
    image->SetAnchoredPosition(MapCentring(at.x, at.z));
  }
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
  CentreMapOnPlayer();
  engine::RectTransform* arrow = mapPlayerPos.get();
  const engine::Transform* body = PlayerTransform();
  if (arrow != nullptr && body != nullptr) {
    arrow->transform()->SetLocalPosition(OnMap(body->position()));
    arrow->transform()->SetLocalRotation(engine::Quaternion::Euler(0.0f, 0.0f, -body->eulerAngles().y));
  }
  // A snapshot of the police where they are now.
  DestroyMapMarkers();
  engine::Transform* layer = arrow != nullptr ? arrow->transform()->parent() : nullptr;
  if (const AIManager* population = AIManager::Instance(); population != nullptr && layer != nullptr) {
    MapMarkers::PlacePolice(*population, *layer, popoCarLocator.get(), true, policeLocater.get(), mapPoliceLocations);
  }
  HoldTime(mapPause_, true);
}

void UIManager::LocatePlayerOnMap() { CentreMapOnPlayer(); }

void UIManager::OnMapZoomed(float value) {
  engine::RectTransform* image = mapImage.get();
  if (image == nullptr || !std::isfinite(value)) return;
  image->transform()->SetLocalScale(engine::Vector3::one() * value);
}

void UIManager::PlaceMarkerOnWorld(engine::Vector2 markerCanvasPos) {
  CityOps::PlaceMarkerOnWorld(*this, markerCanvasPos, kMapUnitsPerMetre);
}

void UIManager::PlaceMarkerOnWorld(engine::Vector3 position) {
  GameManager* hub = GameManager::Instance();
  if (hub != nullptr) {
    if (engine::Transform* pillar = hub->worldMarker.get()) pillar->SetPosition(position);
    hub->ActivateMarker(true);
  }
  const engine::Vector3 onMap = OnMap(position);
  if (engine::RectTransform* mapMarker = marker.get()) {
    mapMarker->gameObject()->SetActive(true);
    mapMarker->SetAnchoredPosition({onMap.x, onMap.y});
  }
  engine::Log::Info("Waypoint at " + Format(position) + ", on the map at " + Format(engine::Vector2(onMap.x, onMap.y)));
}

void UIManager::RemoveMarker() {
  if (GameManager* hub = GameManager::Instance()) hub->ActivateMarker(false);
  if (engine::RectTransform* mapMarker = marker.get()) mapMarker->gameObject()->SetActive(false);
}

}  // namespace game
