/*
 * Registers a stunt manager as the shared instance at Start and withdraws it when it is destroyed.
 */
#include "game/vehicles/stunt_manager.h"

#include "engine/core/engine.h"

namespace game {

StuntManager* StuntManager::Instance() { return engine::Singleton<StuntManager>::Get(); }

void StuntManager::Start() { engine::Singleton<StuntManager>::Set(this); }

void StuntManager::OnDestroy() { engine::Singleton<StuntManager>::ClearIf(this); }

}  // namespace game
