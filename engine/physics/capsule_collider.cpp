/*
 * Keeps a capsule's center, radius, height and axis and hands them out as a ColliderShape. A
 * refused number changes nothing, and ShapeChanged comes after the store so that the world is told
 * of the new geometry.
 */
#include "engine/physics/capsule_collider.h"

#include <cmath>

#include "engine/core/log.h"

namespace engine {

void CapsuleCollider::SetCenter(const Vector3& center) {
  if (!std::isfinite(center.x) || !std::isfinite(center.y) || !std::isfinite(center.z)) {
    Log::Error("CapsuleCollider center must be finite");
    return;
  }
  center_ = center;
  ShapeChanged();
}

void CapsuleCollider::SetRadius(float radius) {
  // The finite test is needed for NaN, which would pass the sign test alone.
  if (!std::isfinite(radius) || radius < 0.0f) {
    Log::Error("CapsuleCollider radius must be finite and not negative");
    return;
  }
  radius_ = radius;
  ShapeChanged();
}

void CapsuleCollider::SetHeight(float height) {
  // Not compared with the radius, so the two can be set in either order.
  if (!std::isfinite(height) || height < 0.0f) {
    Log::Error("CapsuleCollider height must be finite and not negative");
    return;
  }
  height_ = height;
  ShapeChanged();
}

void CapsuleCollider::SetDirection(CapsuleDirection direction) {
  direction_ = direction;
  ShapeChanged();
}

ColliderShape CapsuleCollider::Shape() const {
  ColliderShape shape;
  shape.kind = ColliderShape::Kind::Capsule;
  shape.center = center_;
  shape.radius = radius_;
  shape.height = height_;
  shape.direction = direction_;
  return shape;
}

}  // namespace engine
