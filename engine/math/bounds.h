#pragma once
// Axis-aligned bounding box, stored as centre and half-size.

#include "engine/math/vector3.h"

namespace engine {

struct Bounds {
  Vector3 center;
  /// Half the size; kept non-negative by the constructors and setters.
  Vector3 extents;

  constexpr Bounds() = default;
  /// size is the full size; a negative component counts as its absolute value.
  Bounds(Vector3 center0, Vector3 size);

  Vector3 size() const { return extents * 2.0f; }
  Vector3 min() const { return center - extents; }
  Vector3 max() const { return center + extents; }
  void SetSize(Vector3 size);
  /// Corners in either order.
  void SetMinMax(Vector3 min, Vector3 max);

  /// Faces count as inside.
  bool Contains(Vector3 point) const;
  /// Grows the box just enough to hold point (or other).
  void Encapsulate(Vector3 point);
  void Encapsulate(const Bounds& other);
  /// Grows every side by amount / 2, so the size grows by amount.
  void Expand(float amount);
  /// Boxes that touch intersect.
  bool Intersects(const Bounds& other) const;
  /// Squared distance from point to the box; 0 inside.
  float SqrDistance(Vector3 point) const;
  /// The point of the box nearest to point (point itself when inside).
  Vector3 ClosestPoint(Vector3 point) const;
};

inline bool operator==(const Bounds& a, const Bounds& b) {
  return a.center == b.center && a.extents == b.extents;
}
inline bool operator!=(const Bounds& a, const Bounds& b) { return !(a == b); }

}  // namespace engine
