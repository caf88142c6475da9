#pragma once
// What a character controller ran into during Move.

#include "engine/core/game_object.h"
#include "engine/core/ref.h"
#include "engine/physics/character_controller.h"
#include "engine/physics/rigidbody.h"
#include "engine/math/vector3.h"

namespace engine {

struct ControllerColliderHit {
  Ref<CharacterController> controller;
  Ref<Collider> collider;
  Ref<Rigidbody> rigidbody;
  Ref<GameObject> gameObject;
  Ref<Transform> transform;
  Vector3 point;
  Vector3 normal;
  /// The direction and length of the Move call that hit.
  Vector3 moveDirection;
  float moveLength = 0.0f;
};

}  // namespace engine
