/*
 * Stores a plane as a normal and an offset, so signed distance is one dot product, and the
 * closest-point and ray queries build on it. Construction from points goes through
 * SetNormalAndPosition, which normalises before deriving the offset.
 */
#include "engine/math/plane.h"

#include <cmath>

namespace engine {

Plane::Plane(Vector3 inNormal, Vector3 inPoint) { SetNormalAndPosition(inNormal, inPoint); }

// d is kept as given, not rescaled with the normal.
Plane::Plane(Vector3 inNormal, float d) : normal(inNormal.normalized()), distance(d) {}

Plane::Plane(Vector3 a, Vector3 b, Vector3 c) { Set3Points(a, b, c); }

void Plane::SetNormalAndPosition(Vector3 inNormal, Vector3 inPoint) {
  normal = inNormal.normalized();
  distance = -Vector3::Dot(normal, inPoint);
}

void Plane::Set3Points(Vector3 a, Vector3 b, Vector3 c) {
  SetNormalAndPosition(Vector3::Cross(b - a, c - a), a);
}

float Plane::GetDistanceToPoint(Vector3 point) const {
  return Vector3::Dot(normal, point) + distance;
}

Vector3 Plane::ClosestPointOnPlane(Vector3 point) const {
  return point - normal * GetDistanceToPoint(point);
}

bool Plane::Raycast(const Ray& ray, float& enter) const {
  const float along = Vector3::Dot(ray.direction, normal);
  const float toPlane = -GetDistanceToPoint(ray.origin);
  // Parallel within rounding: no single crossing point.
  if (std::fabs(along) < 1e-6f) {
    enter = 0.0f;
    return false;
  }
  enter = toPlane / along;
  // A ray starting on the plane gets 0 and counts as a miss.
  return enter > 0.0f;
}

}  // namespace engine
