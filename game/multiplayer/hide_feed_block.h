#pragma once
// On each live kill-feed block: the block's showing ends after its clip's length, when
// it hands itself back to the display's pool.

#include "engine/core/component.h"

namespace game {

class HideFeedBlock : public engine::Component {
 public:
  /// Seconds a block stays on show (its clip's length).
  float showSeconds = 4.0f;

  /// Shown: the end of the showing is due after `showSeconds`.
  void OnEnable() override;
  void OnDisable() override;
  /// The showing ends: the display frees this block.
  void HideMe();

  const engine::MethodTable& Methods() const override;
};

}  // namespace game
