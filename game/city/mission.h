#pragma once
// The mission giver. Only the members the built systems use so far.

#include <cstdint>

#include "engine/core/component.h"

namespace game {

class Mission : public engine::Component {
 public:
  /// Story step 0..8: the conversation to show; saved as "STRY".
  int32_t currDlg = 0;
};

}  // namespace game
