#pragma once
// A contact between two colliders as one of them sees it.

#include <vector>

#include "engine/core/game_object.h"
#include "engine/core/ref.h"
#include "engine/physics/collider.h"
#include "engine/physics/rigidbody.h"
#include "engine/math/vector3.h"

namespace engine {

/// One point of a contact. The normal points from the other collider towards this one.
struct ContactPoint {
  Vector3 point;
  Vector3 normal;
  float separation = 0.0f;
  Ref<Collider> thisCollider;
  Ref<Collider> otherCollider;
};

struct Collision {
  /// The other side's collider and its body (null when static).
  Ref<Collider> collider;
  Ref<Rigidbody> rigidbody;
  Ref<GameObject> gameObject;
  Ref<Transform> transform;
  /// Other's velocity minus this one's, both as they were before the step solved.
  Vector3 relativeVelocity;
  /// Total impulse of this step's solve on this side, along the contact normals.
  Vector3 impulse;
  std::vector<ContactPoint> contacts;

  int contactCount() const { return static_cast<int>(contacts.size()); }
  /// The contact at index, or a default point when out of range.
  ContactPoint GetContact(int index) const;
};

}  // namespace engine
