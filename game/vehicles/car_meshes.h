#pragma once
// The body variants of a car: bodies, low-detail bodies and both doors, index-aligned.

#include <vector>

#include "engine/core/ref.h"
#include "engine/render/mesh_filter.h"

namespace game {

struct CarMeshes {
  std::vector<engine::Ref<engine::MeshFilter>> bodies, carLODs, rightDoors, leftDoors;
};

}  // namespace game
