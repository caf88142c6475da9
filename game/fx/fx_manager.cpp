#include "game/fx/fx_manager.h"

#include "engine/core/engine.h"

namespace game {

FxManager* FxManager::Instance() { return engine::Singleton<FxManager>::Get(); }
void FxManager::Awake() { engine::Singleton<FxManager>::Set(this); }
void FxManager::OnDestroy() { engine::Singleton<FxManager>::ClearIf(this); }

}  // namespace game
