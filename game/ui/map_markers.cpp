/*
 * World positions become icon copies on a flat map layer: PlacePolice walks the police lists,
 * Place creates and poses a copy using OnMap, and Clear destroys what was collected. The markers
 * do not follow their subjects, so refreshing them takes a Clear before the next PlacePolice.
 */
#include "game/ui/map_markers.h"

#include "engine/core/engine.h"
#include "engine/math/quaternion.h"
#include "game/city/ai_manager.h"
#include "game/city/follow_ai.h"

namespace game {

// World x and z become map x and y, and height is dropped: (100, 7, 50) lands at (42.8, 21.4, 0).
engine::Vector3 MapMarkers::OnMap(const engine::Vector3& world) {
  return {world.x * kUnitsPerMetre, world.z * kUnitsPerMetre, 0.0f};
}

engine::Transform* MapMarkers::Place(const engine::GameObject& icon, engine::Transform& layer,
                                     const engine::Transform& what, bool turned) {
  engine::GameObject* copy = engine::Instantiate(&icon);
  if (copy == nullptr) return nullptr;
  engine::Transform* t = copy->transform();
  t->SetParent(&layer, false);
  t->SetLocalPosition(OnMap(what.position()));
  // With world z drawn as map y, a turn about the world's y axis runs the opposite way about the
  // map's z, so a heading of 90 becomes -90.
  t->SetLocalRotation(turned ? engine::Quaternion::Euler(0.0f, 0.0f, -what.eulerAngles().y)
                             : engine::Quaternion::identity());
  t->SetLocalScale(engine::Vector3::one() * kPoliceMarkerScale);
  copy->SetActive(true);
  return t;
}

void MapMarkers::PlacePolice(const AIManager& population, engine::Transform& layer, const engine::GameObject* carIcon,
                             bool turnCars, const engine::GameObject* officerIcon,
                             std::vector<engine::Ref<engine::Transform>>& out) {
  auto place = [&](const engine::GameObject* icon, const engine::Transform& what, bool turned) {
    // A null icon leaves out that kind of marker without affecting the other.
    if (icon == nullptr) return;
    if (engine::Transform* t = Place(*icon, layer, what, turned)) out.emplace_back(t);
  };
  for (const auto& car : population.popoCars) {
    if (const FollowAI* driver = car.get()) place(carIcon, *driver->transform(), turnCars);
  }
  for (const auto& officer : population.alivePolice) {
    if (const engine::Transform* t = officer.get()) place(officerIcon, *t, false);
  }
}

void MapMarkers::Clear(std::vector<engine::Ref<engine::Transform>>& markers) {
  for (const auto& entry : markers) {
    if (engine::Transform* t = entry.get()) engine::Destroy(t->gameObject());
  }
  markers.clear();
}

}  // namespace game
