#pragma once
// One row of the match result: a player's rank, name, kills, deaths and team.

#include <cstdint>
#include <string>

namespace game {

struct PlayerScore {
  /// Rank from 1.
  int32_t position = 0;
  int32_t actorNumber = 0;
  std::string nickName;
  int32_t kills = 0;
  int32_t deaths = 0;
  /// 1 or 2 in Team DeathMatch, 0 otherwise.
  uint8_t team = 0;
};

}  // namespace game
