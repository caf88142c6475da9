/*
 * When its lifetime runs out, a pick-up hands its own network view id to the local player's
 * avatar, so without a match, a local avatar or a view the timer passes without effect.
 */
#include "game/multiplayer/mp_pick_up.h"

#include "engine/core/game_object.h"
#include "engine/net/network_view.h"
#include "game/multiplayer/mp_game_manager.h"

namespace game {

void MPPickUp::Start() { Invoke("Die", lifeTime); }

void MPPickUp::Die() {
  MPGameManager* match = MPGameManager::Instance();
  const engine::NetworkView* v = GetComponent<engine::NetworkView>();
  if (match != nullptr && match->playerAvatar && v != nullptr) match->playerAvatar->CallOnPickUp(v->viewId());
}

const engine::MethodTable& MPPickUp::Methods() const {
  static const engine::MethodTable table = engine::MethodTable::Of<MPPickUp>("MPPickUp", {{"Die", &MPPickUp::Die}});
  return table;
}

}  // namespace game
