#pragma once
// A Ferris wheel: the wheel turns about its own axis and its seats hang level.

#include <vector>

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/core/transform.h"

namespace game {

class FerrisWheel : public engine::Component {
 public:
  /// Degrees per second of game time.
  static constexpr float kTurnRate = 30.0f;

  /// The seats, kept level in the world.
  std::vector<engine::Ref<engine::Transform>> seats;
  /// The turning part.
  engine::Ref<engine::Transform> wheel;

  void Update() override;
};

}  // namespace game
