/*
 * Has the hub check once a second for the player near the base, until a hit or this object's
 * destruction.
 */
#include "game/core/military_scene.h"

#include "game/core/game_manager.h"

namespace game {

void MilitaryScene::Start() {
  if (GameManager* hub = GameManager::Instance()) hub->InvokeRepeating("CheckMBaseEntry", 1.0f, 1.0f);
}

void MilitaryScene::OnDestroy() {
  if (GameManager* hub = GameManager::Instance()) hub->CancelInvoke("CheckMBaseEntry");
}

}  // namespace game
