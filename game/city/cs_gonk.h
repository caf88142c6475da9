#pragma once
// One extra of a cut scene: who walks and how fast.

#include "engine/core/ref.h"
#include "engine/core/transform.h"

namespace game {

struct CSGonk {
  /// The extra's root; it walks along its own forward direction.
  engine::Ref<engine::Transform> root;
  /// Metres per second.
  float speed = 0.0f;
};

}  // namespace game
