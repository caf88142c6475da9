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
  if (fence == nullptr) return;
  if (FxManager* fx = FxManager::Instance()) fx->PlayFencePs(fence->position(), fence->eulerAngles());
  fences.emplace_back(fence->gameObject());
  fence->gameObject()->SetActive(false);
  Invoke("EnableLastFence", kBrokenSeconds);
}

void GameManager::BreakTree(engine::Transform* tree) {
  if (tree == nullptr) return;
  if (FxManager* fx = FxManager::Instance()) fx->PlayGloabalPs(fx->treePs.get(), tree->position());
  fences.emplace_back(tree->gameObject());
  tree->gameObject()->SetActive(false);
  Invoke("EnableLastFence", kBrokenSeconds);
}

void GameManager::EnableLastFence() {
  if (fences.empty()) return;
  engine::Ref<engine::GameObject> first = fences.front();
  fences.erase(fences.begin());
  if (engine::GameObject* object = first.get()) object->SetActive(true);
}

}  // namespace game
