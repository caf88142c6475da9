/*
 * Scans once for the largest magnitude and keeps the sign, so {-3, 2, 3} gives -3.
 */
#include "game/vehicles/f.h"

#include <cmath>

namespace game {

float F::MaxAbs(std::span<const float> nums) {
  float best = 0.0f;
  bool first = true;
  for (float n : nums) {
    if (first || std::fabs(n) > std::fabs(best)) best = n;
    first = false;
  }
  return best;
}

}  // namespace game
