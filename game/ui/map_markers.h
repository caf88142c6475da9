#pragma once
// The full map's markers, shared by the city's and the match's displays: where a world
// point lies on the unscaled map image, and the police snapshot taken when it opens.

#include <vector>

#include "engine/core/game_object.h"
#include "engine/core/ref.h"
#include "engine/core/transform.h"
#include "engine/math/vector3.h"

namespace game {

class AIManager;

class MapMarkers {
 public:
  /// Map units per metre on the unscaled map image; a police marker's scale.
  static constexpr float kUnitsPerMetre = 0.428f;
  static constexpr float kPoliceMarkerScale = 0.3f;

  /// Where a world point sits on the unscaled map.
  static engine::Vector3 OnMap(const engine::Vector3& world);
  /// A shown copy of `icon` on `layer` where `what` stands, turned with it when `turned`;
  /// null when the icon cannot be copied.
  static engine::Transform* Place(const engine::GameObject& icon, engine::Transform& layer, const engine::Transform& what,
                                  bool turned);
  /// A marker for every police car, then for every live officer; gone cars and officers
  /// are skipped, so `out` holds exactly the markers made.
  static void PlacePolice(const AIManager& population, engine::Transform& layer, const engine::GameObject* carIcon,
                          bool turnCars, const engine::GameObject* officerIcon,
                          std::vector<engine::Ref<engine::Transform>>& out);
  /// Destroys the markers and empties the list.
  static void Clear(std::vector<engine::Ref<engine::Transform>>& markers);
};

}  // namespace game
