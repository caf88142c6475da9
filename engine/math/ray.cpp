/*
 * Builds a ray with its direction normalised once, and formats origin and direction as text.
 */
#include "engine/math/ray.h"

namespace engine {

Ray::Ray(Vector3 origin0, Vector3 direction0)
    : origin(origin0), direction(direction0.normalized()) {}

std::string Ray::ToString(int decimals) const {
  return "Origin: " + origin.ToString(decimals) + ", Dir: " + direction.ToString(decimals);
}

}  // namespace engine
