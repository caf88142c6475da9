/*
 * Turns the billboards near the player to face them while keeping each board upright, in one pass
 * per call.
 */
#include "game/fx/billboard_manager.h"

#include "game/core/game_manager.h"
#include "game/player/player_controller.h"

namespace game {

void BillboardManager::UpdateBillBoard() {
  const GameManager* hub = GameManager::Instance();
  const PlayerController* player = hub != nullptr ? hub->player.get() : nullptr;
  if (player == nullptr) return;
  const engine::Vector3 at = player->transform()->position();
  for (const engine::Ref<engine::GameObject>& board : billboards) {
    engine::GameObject* b = board.get();
    if (b == nullptr) continue;
    engine::Transform* t = b->transform();
    // A board exactly at the limit stays as it is, and the negated test also skips a distance that
    // is not a number.
    if (!(engine::Vector3::Distance(t->position(), at) < static_cast<float>(billboardDistance))) continue;
    t->LookAt(at);
    // LookAt also tilts the board toward the player's height. Keeping only the yaw it has just set
    // removes that tilt, so this must come second.
    t->SetEulerAngles(engine::Vector3(0.0f, t->eulerAngles().y, 0.0f));
  }
}

const engine::MethodTable& BillboardManager::Methods() const {
  static const engine::MethodTable table = engine::MethodTable::Of<BillboardManager>(
      "BillboardManager", {{"UpdateBillBoard", &BillboardManager::UpdateBillBoard}});
  return table;
}

}  // namespace game
