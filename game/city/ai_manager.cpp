#include "game/city/ai_manager.h"

#include "engine/core/engine.h"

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

}  // namespace game
