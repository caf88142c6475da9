#pragma once
// The spawn points of one match map: the free-for-all points and each team's base.

#include <vector>

#include "engine/core/ref.h"
#include "engine/core/transform.h"

namespace game {

struct MapSpawnPoints {
  std::vector<engine::Ref<engine::Transform>> randomPoints;
  std::vector<engine::Ref<engine::Transform>> teamOnePoints;
  std::vector<engine::Ref<engine::Transform>> teamTwoPoints;
};

}  // namespace game
