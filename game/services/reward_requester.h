#pragma once
// Who asked for a rewarded video and how it pays out, so a reward reaches the screen
// that asked and is dropped once that screen is gone.

#include <functional>

#include "engine/core/component.h"
#include "engine/core/ref.h"

namespace game {

struct RewardRequester {
  /// The asking component; the reward is dropped when it has been destroyed.
  engine::Ref<engine::Component> owner;
  /// Pays the gift out; called on the main thread only while `owner` lives.
  std::function<void(int gift)> grant;
};

}  // namespace game
