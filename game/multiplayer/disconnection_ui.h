#pragma once
// The button shown on the disconnection camera after the connection is lost in a match.

#include "engine/core/component.h"

namespace game {

class DisconnectionUI : public engine::Component {
 public:
  /// Back to the main menu through the match display.
  void GotoMenu();
};

}  // namespace game
