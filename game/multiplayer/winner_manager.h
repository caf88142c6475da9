#pragma once
// The victory scene after a match: the headline over the winners' stands.

#include <cstdint>

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/ui/text.h"

namespace game {

class WinnerManager : public engine::Component {
 public:
  engine::Ref<engine::Text> headline;
  engine::Ref<engine::Text> score;

  /// The headline for the result: the local team's in Team DeathMatch, the top player's
  /// name in Free for All (`winnerActor` is that player).
  void ShowWinner(int32_t winnerActor);
};

}  // namespace game
