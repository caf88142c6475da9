// The hub's breakable fences and trees: hidden when a vehicle or a blast breaks them
// and shown again first in, first out after a minute.

#include "engine/core/game_object.h"
#include "game/core/game_manager.h"
#include "game/fx/fx_manager.h"

namespace game {

namespace {
constexpr float kBrokenSeconds = 60.0f;
}  // namespace

void GameManager::BreakFence(engine::Transform* fence) {
  // One already lying broken waits for its own return.
  if (fence == nullptr || !fence->gameObject()->activeSelf()) return;
  if (FxManager* fx = FxManager::Instance()) fx->PlayFencePs(fence->position(), fence->eulerAngles());
  fences.emplace_back(fence->gameObject());
  fence->gameObject()->SetActive(false);
  Invoke("EnableLastFence", kBrokenSeconds);
}

void GameManager::BreakTree(engine::Transform* tree) {
  if (tree == nullptr || !tree->gameObject()->activeSelf()) return;
  if (FxManager* fx = FxManager::Instance()) fx->PlayGloabalPs(fx->treePs.get(), tree->position());
  fences.emplace_back(tree->gameObject());
  tree->gameObject()->SetActive(false);
  Invoke("EnableLastFence", kBrokenSeconds);
}

void GameManager::EnableLastFence() {
  // Fences gone with their chunk are passed over: the oldest one still there comes back.
  engine::PruneDead(fences);
  if (fences.empty()) return;
  engine::GameObject* first = fences.front().get();
  fences.erase(fences.begin());
  first->SetActive(true);
}

}  // namespace game
