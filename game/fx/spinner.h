#pragma once
// A prop the effects manager turns every frame (plain scene data).

#include "engine/core/ref.h"
#include "engine/core/transform.h"
#include "engine/math/vector3.h"

namespace game {

struct Spinner {
  engine::Ref<engine::Transform> obj;
  /// Turned about the prop's own axes.
  engine::Vector3 axis;
  /// Degrees per second of game time.
  float speed = 0.0f;
};

}  // namespace game
