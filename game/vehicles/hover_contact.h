#pragma once
// What a hover point's probe found.

#include "engine/core/ref.h"
#include "engine/math/vector3.h"
#include "engine/physics/collider.h"

namespace game {

struct HoverContact {
  bool grounded = false;
  engine::Ref<engine::Collider> col;
  engine::Vector3 point;
  engine::Vector3 normal;
  engine::Vector3 relativeVelocity;
  float distance = 0.0f;
};

}  // namespace game
