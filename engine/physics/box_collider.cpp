/*
 * Keeps a box's center and size and hands them out as a ColliderShape; a refused value leaves the
 * old one in place, and an accepted one is announced through ShapeChanged.
 */
#include "engine/physics/box_collider.h"

#include <cmath>

#include "engine/core/log.h"

namespace engine {

namespace {
bool Finite(const Vector3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }
}  // namespace

void BoxCollider::SetCenter(const Vector3& center) {
  if (!Finite(center)) {
    Log::Error("BoxCollider center must be finite");
    return;
  }
  center_ = center;
  ShapeChanged();
}

void BoxCollider::SetSize(const Vector3& size) {
  if (!Finite(size)) {
    Log::Error("BoxCollider size must be finite");
    return;
  }
  // Signs are dropped: (-2, 1, 3) is stored as (2, 1, 3), and zero stays zero.
  size_ = Vector3(std::fabs(size.x), std::fabs(size.y), std::fabs(size.z));
  ShapeChanged();
}

ColliderShape BoxCollider::Shape() const {
  ColliderShape shape;
  shape.kind = ColliderShape::Kind::Box;
  shape.center = center_;
  shape.size = size_;
  return shape;
}

}  // namespace engine
