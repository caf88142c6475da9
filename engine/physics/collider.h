#pragma once
// Base of every shape that takes part in contacts, triggers and queries. A collider
// belongs to the nearest rigid body up its parent chain, or is static when there is none.

#include "engine/core/component.h"
#include "engine/math/bounds.h"
#include "engine/math/ray.h"
#include "engine/physics/collider_shape.h"
#include "engine/physics/physic_material.h"

namespace engine {

class Rigidbody;
class PhysicsWorld;
struct RaycastHit;

class Collider : public Component {
 public:
  ~Collider() override;

  bool isTrigger() const { return isTrigger_; }
  void SetIsTrigger(bool trigger);
  const PhysicMaterial& material() const { return material_; }
  void SetMaterial(const PhysicMaterial& material);
  /// The body this collider moves with, null when static (or not in the world).
  Rigidbody* attachedRigidbody() const;
  /// World-space bounds; empty at the transform's position when not in the world.
  Bounds bounds() const;
  /// Casts a ray against this collider alone.
  bool Raycast(const Ray& ray, RaycastHit& hit, float maxDistance) const;
  /// The point of this collider nearest to position (position itself when inside).
  Vector3 ClosestPoint(const Vector3& position) const;

  /// The geometry in the collider's frame, unscaled.
  virtual ColliderShape Shape() const = 0;

  void OnEnable() override;
  void OnDisable() override;

 protected:
  /// Subclasses call this after changing their geometry.
  void ShapeChanged();

 private:
  friend class PhysicsWorld;
  bool isTrigger_ = false;
  PhysicMaterial material_;
  int slot_ = -1;  // the world's record of this collider
};

}  // namespace engine
