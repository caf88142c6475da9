#pragma once
// What a wheel's ground probe found.

#include "engine/core/ref.h"
#include "engine/math/vector3.h"
#include "engine/physics/collider.h"

namespace game {

struct WheelContact {
  bool grounded = false;
  /// The collider under the wheel; none in the air.
  engine::Ref<engine::Collider> col;
  engine::Vector3 point;
  engine::Vector3 normal;
  /// The wheel's velocity over what it stands on, in the wheel's own frame.
  engine::Vector3 relativeVelocity;
  /// Hit distance minus the wheel radius, from the suspension's compressed point.
  float distance = 0.0f;
  float surfaceFriction = 0.0f;
  int surfaceType = 0;
};

}  // namespace game
