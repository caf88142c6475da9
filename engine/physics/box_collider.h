#pragma once
// A box-shaped collider.

#include "engine/physics/collider.h"

namespace engine {

class BoxCollider : public Collider {
 public:
  Vector3 center() const { return center_; }
  /// Non-finite values are refused with a log line.
  void SetCenter(const Vector3& center);
  /// Full size in the object's frame; negative components count as positive.
  Vector3 size() const { return size_; }
  void SetSize(const Vector3& size);

  ColliderShape Shape() const override;

 private:
  Vector3 center_;
  Vector3 size_ = Vector3::one();
};

}  // namespace engine
