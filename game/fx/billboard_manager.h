#pragma once
// The city's billboards. They can turn to face a nearby player about the vertical axis, but
// nothing asks them to: they stay as placed.

#include <cstdint>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/core/ref.h"

namespace game {

class BillboardManager : public engine::Component {
 public:
  std::vector<engine::Ref<engine::GameObject>> billboards;
  /// Billboards nearer than this to the player turn, metres.
  int32_t billboardDistance = 50;

  /// Nothing to prepare.
  void Start() override {}

  const engine::MethodTable& Methods() const override;

 private:
  /// Turns the near billboards toward the player, keeping only the yaw.
  void UpdateBillBoard();
};

}  // namespace game
