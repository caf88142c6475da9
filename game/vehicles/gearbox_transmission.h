#pragma once
// A car's gearbox. Only the members the built systems use so far.

#include <cstdint>

#include "engine/core/component.h"

namespace game {

class GearboxTransmission : public engine::Component {
 public:
  /// Index into the gears: 0 reverse, 1 neutral, 2 and up the forward gears.
  int32_t currentGear = 1;
};

}  // namespace game
