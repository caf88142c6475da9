#pragma once
// The engine of the hover car. Only what the hand-off uses so far: its hover points and
// the range of the height slider.

#include <cstdint>
#include <vector>

#include "engine/core/ref.h"
#include "game/vehicles/hover_wheel.h"
#include "game/vehicles/motor.h"

namespace game {

class HoverMotor : public Motor {
 public:
  /// Range of the height slider.
  int32_t minHeight = 1, maxHeight = 4;
  /// Its hover points.
  std::vector<engine::Ref<HoverWheel>> wheels;
};

}  // namespace game
