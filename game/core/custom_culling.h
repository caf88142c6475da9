#pragma once
// One quality level's cull distances in metres: the default and layer 0 (`all`), then
// layers 14 to 17 from the nearest-culled to the farthest-culled.

#include <cstdint>

namespace game {

struct CustomCulling {
  int32_t all = 0;
  int32_t lowest = 0;
  int32_t medium = 0;
  int32_t high = 0;
  int32_t highest = 0;
};

}  // namespace game
