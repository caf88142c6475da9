/*
 * Spins the map's power-up, registers its transform with the match manager and announces it; its
 * removal starts the wait for the next one.
 */
#include "game/multiplayer/mp_power_up.h"

#include "engine/core/game_object.h"
#include "engine/core/time.h"
#include "game/core/loader.h"
#include "game/multiplayer/mp_game_manager.h"
#include "game/multiplayer/mp_ui_manager.h"

namespace game {

void MPPowerUp::Awake() {
  if (MPGameManager* match = MPGameManager::Instance()) match->powUp = engine::Ref<engine::Transform>(transform());
}

void MPPowerUp::Start() {
  if (MPUIManager* ui = MPUIManager::Instance()) ui->ShowNotification("A Power up has been spawned!");
}

void MPPowerUp::Update() {
  transform()->Rotate(engine::Vector3::up(), kSpinSpeed * engine::Time::deltaTime(), engine::Space::Self);
}

void MPPowerUp::OnDestroy() {
  // Not when the whole match goes.
  const Loader* loader = Loader::Instance();
  if (loader != nullptr && loader->IsLoading) return;
  MPGameManager* match = MPGameManager::Instance();
  // The wait runs on the player's avatar because this component is being destroyed and can't carry
  // a delayed call itself.
  if (match != nullptr && match->playerAvatar && !match->gameEnded) match->playerAvatar->Invoke("SpawnPowerUp", kNextDelay);
}

}  // namespace game
