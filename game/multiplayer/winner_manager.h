#pragma once
// The victory scene after a match: the headline over the winners' stands.

#include <cstdint>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/ui/text.h"

namespace game {

class WinnerManager : public engine::Component {
 public:
  engine::Ref<engine::Text> headline;
  engine::Ref<engine::Text> score;
  /// The winners' stands, filled in order; each has its body (child 0) and its name tag
  /// (child 2), whose label is the matching entry of `standNames`.
  std::vector<engine::Ref<engine::Transform>> players;
  std::vector<engine::Ref<engine::Text>> standNames;
  /// The next free stand.
  int32_t playerC = 0;

  /// The headline for the result: the local team's in Team DeathMatch, the top player's
  /// name in Free for All (`winnerActor` is that player).
  void ShowWinner(int32_t winnerActor);
  /// That player on the next free stand, dancing, in its costume's colours.
  void SetUpWinner(int32_t actor);
};

}  // namespace game
