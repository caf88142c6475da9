#pragma once
// What a ray or sphere cast hit.

#include "engine/core/ref.h"
#include "engine/core/transform.h"
#include "engine/physics/collider.h"
#include "engine/physics/rigidbody.h"
#include "engine/math/vector2.h"
#include "engine/math/vector3.h"

namespace engine {

struct RaycastHit {
  Vector3 point;
  Vector3 normal;
  float distance = 0.0f;
  Ref<Collider> collider;
  /// The body the collider is attached to, null for static colliders.
  Ref<Rigidbody> rigidbody;
  /// The collider's transform.
  Ref<Transform> transform;
  /// Interpolated from the triangle's UVs on mesh colliders; zero elsewhere.
  Vector2 textureCoord;
  /// The triangle of a mesh collider that was hit; -1 elsewhere.
  int triangleIndex = -1;
};

}  // namespace engine
