#pragma once
// Drift, jump and flip detection of a driven car. Only the members the built systems use
// so far.

#include <string>

#include "engine/core/component.h"

namespace game {

class StuntDetect : public engine::Component {
 public:
  /// The stunt in progress as the display shows it; empty between stunts.
  std::string stuntString;
};

}  // namespace game
