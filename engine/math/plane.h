#pragma once
// Infinite plane dot(normal, p) + distance == 0: ground picking, clipping, mirrors.

#include "engine/math/ray.h"
#include "engine/math/vector3.h"

namespace engine {

struct Plane {
  /// Unit length when set through the constructors and setters.
  Vector3 normal = Vector3::up();
  /// Signed distance of the origin from the plane along normal.
  float distance = 0.0f;

  constexpr Plane() = default;
  Plane(Vector3 inNormal, Vector3 inPoint);
  Plane(Vector3 inNormal, float d);
  /// Through three points; the normal follows the left-handed cross of (b - a, c - a).
  Plane(Vector3 a, Vector3 b, Vector3 c);

  /// A zero normal stays zero and the plane then matches nothing.
  void SetNormalAndPosition(Vector3 inNormal, Vector3 inPoint);
  void Set3Points(Vector3 a, Vector3 b, Vector3 c);
  /// Positive on the side the normal points to.
  float GetDistanceToPoint(Vector3 point) const;
  bool GetSide(Vector3 point) const { return GetDistanceToPoint(point) > 0.0f; }
  Vector3 ClosestPointOnPlane(Vector3 point) const;
  /// Distance along the ray to the plane in enter. Returns false when the ray is
  /// parallel (enter = 0) or the plane is behind the origin (enter < 0, still the
  /// distance along the line).
  bool Raycast(const Ray& ray, float& enter) const;
};

}  // namespace engine
