#pragma once
// Wheels and hover points whose ground probing is switched on together; a vehicle turns
// its groups on one after another, one per physics step.

#include <vector>

#include "engine/core/ref.h"

namespace game {

class Wheel;
class HoverWheel;

struct WheelCheckGroup {
  std::vector<engine::Ref<Wheel>> wheels;
  std::vector<engine::Ref<HoverWheel>> hoverWheels;

  /// Every wheel and hover point of the group probes from now on.
  void Activate() const;
  /// They keep their last contacts instead.
  void Deactivate() const;
};

}  // namespace game
