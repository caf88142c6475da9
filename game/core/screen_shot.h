#pragma once
// Developer screenshots: Space saves "Map <n>" into the data folder at `qualityFactor`
// times the screen size.

#include "engine/core/component.h"

namespace game {

class ScreenShot : public engine::Component {
 public:
  /// The capture's size multiplier.
  int qualityFactor = 4;
  /// The next screenshot number.
  int i = 0;

  void Update() override;
};

}  // namespace game
