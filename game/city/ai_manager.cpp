#include "game/city/ai_manager.h"

#include "engine/core/engine.h"
#include "engine/core/random.h"
#include "engine/render/skinned_mesh_renderer.h"

namespace game {

AIManager* AIManager::Instance() { return engine::Singleton<AIManager>::Get(); }

void AIManager::Awake() { engine::Singleton<AIManager>::Set(this); }

void AIManager::Start() {
  ini_drivablesDist = drivablesDist;
  ini_aiPeopleDist = aiPeopleDist;
}

void AIManager::OnDestroy() { engine::Singleton<AIManager>::ClearIf(this); }

void AIManager::MinimizeDist() {
  drivablesDist = 30;
  aiPeopleDist = 10;
}

void AIManager::ResetDist() {
  drivablesDist = ini_drivablesDist;
  aiPeopleDist = ini_aiPeopleDist;
}

engine::GameObject* AIManager::GetTimothy() {
  if (timothy.empty()) return nullptr;
  engine::GameObject* model = engine::Instantiate(timothy);
  if (model == nullptr || timothyClothes.empty()) return model;
  engine::Transform* skin = model->transform()->childCount() > 0 ? model->transform()->GetChild(0) : nullptr;
  auto* renderer = skin != nullptr ? skin->gameObject()->GetComponent<engine::SkinnedMeshRenderer>() : nullptr;
  if (renderer != nullptr) {
    if (engine::MaterialPtr material = renderer->material()) {
      material->SetMainTexture(
          timothyClothes[static_cast<size_t>(engine::Random::Range(0, static_cast<int>(timothyClothes.size())))]);
    }
  }
  return model;
}

engine::GameObject* AIManager::GetDavid() { return david.empty() ? nullptr : engine::Instantiate(david); }

}  // namespace game
