#include "game/vehicles/ground_wait.h"

#include "engine/core/engine.h"
#include "engine/physics/rigidbody.h"
#include "game/core/game_manager.h"

namespace game {

void GroundWait::Awake() {
  if (auto* body = GetComponent<engine::Rigidbody>()) body->SetIsKinematic(true);
}

void GroundWait::Update() {
  const GameManager* hub = GameManager::Instance();
  // Outside the city there is no streaming to wait for.
  if (hub == nullptr || hub->firstLoad > 0) Release();
}

void GroundWait::Release() {
  if (auto* body = GetComponent<engine::Rigidbody>()) body->SetIsKinematic(false);
  engine::Destroy(this);
}

}  // namespace game
