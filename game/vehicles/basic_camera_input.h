#pragma once
// The car camera's look input. Only the members the built systems use so far.

#include "engine/core/component.h"

namespace game {

class BasicCameraInput : public engine::Component {
 public:
  /// -1 while looking back, else 0.
  float lookRotY = 0.0f;

  void SetLookRotation(bool lookBack) { lookRotY = lookBack ? -1.0f : 0.0f; }
};

}  // namespace game
