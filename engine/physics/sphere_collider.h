#pragma once
// A sphere-shaped collider.

#include "engine/physics/collider.h"

namespace engine {

class SphereCollider : public Collider {
 public:
  Vector3 center() const { return center_; }
  void SetCenter(const Vector3& center);
  float radius() const { return radius_; }
  /// Negative or non-finite radii are refused with a log line.
  void SetRadius(float radius);

  ColliderShape Shape() const override;

 private:
  Vector3 center_;
  float radius_ = 0.5f;
};

}  // namespace engine
