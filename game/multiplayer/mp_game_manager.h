#pragma once
// The match singleton. For now it ends the loader's load and holds the team scores the
// connection manager reads from and writes to the room.

#include <cstdint>

#include "engine/core/component.h"

namespace game {

class MPGameManager : public engine::Component {
 public:
  static MPGameManager* Instance();

  /// Team DeathMatch points of team 1 and team 2.
  int32_t score_team_1 = 0;
  int32_t score_team_2 = 0;

  void Awake() override;
  /// The match has arrived: the loader's load is over.
  void Start() override;
  void OnDestroy() override;
};

}  // namespace game
