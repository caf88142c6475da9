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
  /// Sliding sideways now.
  bool drifting = false;
  /// A drift longer than 30 m is running (the car camera's drift effects).
  bool dejaVu = false;
  float score = 0.0f;
  float driftScore = 0.0f;

  /// Clears the scores; called when the player leaves the car.
  void ResetScore() {
    driftScore = 0.0f;
    score = 0.0f;
  }
};

}  // namespace game
