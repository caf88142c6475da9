/*
 * Holds a sphere's centre and radius and hands them out as a ColliderShape. Accepted writes call
 * ShapeChanged after storing; refused ones leave the shape alone.
 */
#include "engine/physics/sphere_collider.h"

#include <cmath>

#include "engine/core/log.h"

namespace engine {

void SphereCollider::SetCenter(const Vector3& center) {
  if (!std::isfinite(center.x) || !std::isfinite(center.y) || !std::isfinite(center.z)) {
    Log::Error("SphereCollider center must be finite");
    return;
  }
  center_ = center;
  ShapeChanged();
}

void SphereCollider::SetRadius(float radius) {
  // A radius of 0 is accepted; NaN is not below 0, so it needs the isfinite test.
  if (!std::isfinite(radius) || radius < 0.0f) {
    Log::Error("SphereCollider radius must be finite and not negative");
    return;
  }
  radius_ = radius;
  ShapeChanged();
}

ColliderShape SphereCollider::Shape() const {
  ColliderShape shape;
  shape.kind = ColliderShape::Kind::Sphere;
  shape.center = center_;
  shape.radius = radius_;
  return shape;
}

}  // namespace engine
