#pragma once
// The victory scene after a match: the winner (Free for All) or the winning team (Team
// DeathMatch) on the stands in their costumes, dancing, under a chain of explosions and
// the result texts.

#include <cstdint>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/ui/text.h"
#include "game/customisation/gonk_template.h"

namespace game {

class WinnerManager : public engine::Component {
 public:
  /// Where each stand's head bone sits below the stand.
  static constexpr int kHeadBonePath[] = {1, 2, 0, 0, 1, 0, 1};

  /// The winners' stands, filled in order: the body (child 0, its skinned renderer with
  /// the four costume materials), the bones (the head at `kHeadBonePath`) and a name tag
  /// (child 2), whose label is the matching entry of `standNames`.
  std::vector<engine::Ref<engine::Transform>> players;
  std::vector<engine::Ref<engine::Text>> standNames;
  engine::Ref<GonkTemplate> gonkTemplate;
  /// The headline and the Free for All kill count.
  engine::Ref<engine::Text> winnerName;
  engine::Ref<engine::Text> score;
  /// Explosion points, in order, and the next one.
  std::vector<engine::Ref<engine::Transform>> bombPos;
  int32_t explosionId = 0;
  /// The next free stand.
  int32_t playerC = 0;

  void OnEnable() override;
  /// One explosion at the next point, the following one 0.5..1.5 s later.
  void MakeExplosion();
  /// The result: the local team's in Team DeathMatch, the top player in Free for All
  /// (`winnerActor` is that player).
  void ShowWinner(int32_t winnerActor);
  /// That player on the next free stand, dancing, in the costume its avatar wears here;
  /// skipped when every stand is taken or the avatar is gone.
  void SetUpWinner(int32_t actor);

  const engine::MethodTable& Methods() const override;
};

}  // namespace game
