#pragma once
// A traffic spawner: when created it may put one car, picked by weight, on its spot (with
// a driver heading for its first waypoint), then removes itself on its first frame. A
// spawner whose first template's name starts with "30" always makes that car, at one of
// its points.

#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/core/transform.h"

namespace game {

class FollowAI;

class CarSpawner : public engine::Component {
 public:
  /// Weight of each template, one per template.
  std::vector<int32_t> spawnChances;
  /// Car templates.
  std::vector<std::string> cars;
  /// Percent chance that a car is made at all.
  int32_t spawnChance = 70;
  /// The first waypoint of the car's driver.
  engine::Ref<engine::Transform> aiTarget;
  /// The driver given to the car made.
  engine::Ref<FollowAI> ai;

  void Awake() override;
  void Start() override;
  /// Editor tool: every weight 50.
  void ResetChances();
  /// The template index the draw `r` in [0, total of the weights) picks; -1 when every
  /// weight is 0 (or none is given).
  int PickIndex(int32_t r) const;
  /// The total of the weights (negative weights count as 0), saturated.
  int32_t TotalChance() const;
};

}  // namespace game
