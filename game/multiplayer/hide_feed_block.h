#pragma once
// On each live kill-feed block: the block's clip calls HideMe when its showing ends, and
// the block hands itself back to the display's pool.

#include "engine/core/component.h"

namespace game {

class HideFeedBlock : public engine::Component {
 public:
  /// The showing ends: the display frees this block.
  void HideMe();

  const engine::MethodTable& Methods() const override;
};

}  // namespace game
