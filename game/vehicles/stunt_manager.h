#pragma once
// The city's stunt tuning: score and boost rates of drifts and jumps and the flips the
// stunt detection knows. Read by every car through Instance() once its first frame ran.

#include <vector>

#include "engine/core/component.h"
#include "game/vehicles/stunt.h"

namespace game {

class StuntManager : public engine::Component {
 public:
  /// The tuning in effect, or null before the first frame of a stunt manager.
  static StuntManager* Instance();

  float driftScoreRate = 0.0f;
  /// Steps (1/100 s of game time) a drift holds after the slide stops.
  float driftConnectDelay = 0.0f;
  float driftBoostAdd = 0.0f;
  float jumpScoreRate = 0.0f;
  float jumpBoostAdd = 0.0f;
  std::vector<Stunt> stunts;

  void Start() override;
  void OnDestroy() override;
};

}  // namespace game
