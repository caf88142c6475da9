#pragma once
// A half-line: picking, line of sight and projectile sweeps.

#include <string>

#include "engine/math/vector3.h"

namespace engine {

struct Ray {
  Vector3 origin;
  /// Unit length when set through the constructor; GetPoint relies on it.
  Vector3 direction = Vector3::forward();

  constexpr Ray() = default;
  /// Normalises direction; a zero direction stays zero (every point is the origin).
  Ray(Vector3 origin0, Vector3 direction0);

  Vector3 GetPoint(float distance) const { return origin + direction * distance; }
  std::string ToString(int decimals = 2) const;
};

}  // namespace engine
