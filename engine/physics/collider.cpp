/*
 * Connects a collider to the physics world: enabling adds it, disabling removes it, and a change
 * of shape, trigger flag or material marks its record dirty. Queries go to the world, and when it
 * is missing they fall back to null, false, the given position or empty bounds at the transform.
 */
#include "engine/physics/collider.h"

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigidbody.h"

namespace engine {

namespace {
PhysicsWorld* WorldOf(const Component& c) {
  GameObject* go = c.gameObject();
  return go != nullptr ? go->engine().FindModule<PhysicsWorld>() : nullptr;
}
}  // namespace

Collider::~Collider() = default;

void Collider::OnEnable() { gameObject()->engine().Module<PhysicsWorld>().AddCollider(*this); }

void Collider::OnDisable() {
  if (PhysicsWorld* world = WorldOf(*this)) world->RemoveCollider(*this);
}

void Collider::ShapeChanged() {
  // A negative slot_ means the world holds no record of this collider, so there is nothing to
  // mark.
  if (slot_ < 0) return;
  if (PhysicsWorld* world = WorldOf(*this)) world->MarkColliderDirty(*this);
}

void Collider::SetIsTrigger(bool trigger) {
  // Setting the same value again does not disturb the world.
  if (isTrigger_ == trigger) return;
  isTrigger_ = trigger;
  ShapeChanged();
}

void Collider::SetMaterial(const PhysicMaterial& material) {
  material_ = material;
  ShapeChanged();
}

Rigidbody* Collider::attachedRigidbody() const {
  PhysicsWorld* world = WorldOf(*this);
  return world != nullptr ? world->AttachedBody(*this) : nullptr;
}

Bounds Collider::bounds() const {
  PhysicsWorld* world = WorldOf(*this);
  // The world can exist without a record of this collider, so both tests are needed.
  if (world == nullptr || slot_ < 0) return Bounds(transform()->position(), Vector3::zero());
  return world->ColliderBounds(*this);
}

bool Collider::Raycast(const Ray& ray, RaycastHit& hit, float maxDistance) const {
  PhysicsWorld* world = WorldOf(*this);
  return world != nullptr && world->RaycastCollider(*this, ray, hit, maxDistance);
}

Vector3 Collider::ClosestPoint(const Vector3& position) const {
  PhysicsWorld* world = WorldOf(*this);
  return world != nullptr ? world->ClosestPoint(*this, position) : position;
}

}  // namespace engine
