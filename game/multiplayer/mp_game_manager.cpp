#include "game/multiplayer/mp_game_manager.h"

#include "engine/core/engine.h"
#include "game/core/loader.h"

namespace game {

MPGameManager* MPGameManager::Instance() { return engine::Singleton<MPGameManager>::Get(); }

void MPGameManager::Awake() { engine::Singleton<MPGameManager>::Set(this); }

void MPGameManager::Start() {
  if (Loader* loader = Loader::Instance()) loader->IsLoading = false;
}

void MPGameManager::OnDestroy() { engine::Singleton<MPGameManager>::ClearIf(this); }

}  // namespace game
