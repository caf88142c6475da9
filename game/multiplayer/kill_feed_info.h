#pragma once
// One kill as the feed showed it, kept for the final feed at the end of the match.

#include <cstdint>
#include <string>

namespace game {

struct KillFeedInfo {
  /// The killer's and the victim's nicknames, as received.
  std::string killer;
  int32_t weaponId = 0;
  std::string target;
  bool IsHeadshot = false;
  /// The killer is on the local player's team.
  bool IsKillerTM = false;
  /// The points of the local team and of the other team when the kill was shown.
  int32_t localTeamScore = 0;
  int32_t enemyTeamScore = 0;
};

}  // namespace game
