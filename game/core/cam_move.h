#pragma once
// A camera driven by the movement axes: "Horizontal" turns it, "Vertical" moves it ahead.

#include "engine/core/component.h"

namespace game {

class CamMove : public engine::Component {
 public:
  /// Degrees per second at full stick, and metres per second.
  static constexpr float kTurnRate = 60.0f;
  static constexpr float kSpeed = 5.0f;

  void Update() override;
};

}  // namespace game
