#pragma once
// The city's population and police manager. Only the activation distances the built
// systems use so far.

#include <cstdint>

#include "engine/core/component.h"

namespace game {

class AIManager : public engine::Component {
 public:
  static AIManager* Instance();

  /// Drivable-vehicle distance of the pair that MinimizeDist and ResetDist switch.
  int32_t drivablesDist = 100;
  /// Metres within which pooled pedestrians are active.
  int32_t aiPeopleDist = 150;
  /// The two distances as the first frame found them, restored by ResetDist.
  int32_t ini_drivablesDist = 0;
  int32_t ini_aiPeopleDist = 0;
  /// The player is invulnerable (cheat): the arrest check pauses and vehicles spare them.
  bool hmm = false;

  void Awake() override;
  /// Keeps the scene's distances for ResetDist.
  void Start() override;
  void OnDestroy() override;

  /// Shrinks the activation distances (inside buildings).
  void MinimizeDist();
  /// Back to the distances of the first frame.
  void ResetDist();
};

}  // namespace game
