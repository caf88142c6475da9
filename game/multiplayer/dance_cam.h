#pragma once
// The dance camera: behind and above its parent (the avatar), pulled in where a wall
// stands between them.

#include "engine/core/component.h"
#include "engine/math/vector3.h"

namespace game {

class DanceCam : public engine::Component {
 public:
  /// Height (y) and distance behind (z); x is not used.
  engine::Vector3 offset{0.0f, 2.0f, 4.0f};

  void LateUpdate() override;
};

}  // namespace game
