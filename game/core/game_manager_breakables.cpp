// The hub's breakable fences and trees: hidden when a vehicle or a blast breaks them
// and shown again first in, first out after a minute.

#include "engine/core/game_object.h"
#include "game/core/game_manager.h"
#include "game/core/hub_steps.h"
#include "game/fx/fx_manager.h"

namespace game {

void GameManager::BreakFence(engine::Transform* fence) {
  if (fence == nullptr || !fence->gameObject()->activeSelf()) return;
  if (FxManager* fx = FxManager::Instance()) fx->PlayFencePs(fence->position(), fence->eulerAngles());
  HubSteps::Break(*this, fences, fence->gameObject());
}

void GameManager::BreakTree(engine::Transform* tree) {
  if (tree == nullptr || !tree->gameObject()->activeSelf()) return;
  if (FxManager* fx = FxManager::Instance()) fx->PlayGloabalPs(fx->treePs.get(), tree->position());
  HubSteps::Break(*this, fences, tree->gameObject());
}

void GameManager::EnableLastFence() { HubSteps::ShowOldest(fences); }

}  // namespace game
