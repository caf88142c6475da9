#include "game/core/game_manager.h"

#include "engine/core/engine.h"
#include "engine/core/transform.h"
#include "engine/math/mathf.h"

namespace game {

GameManager* GameManager::Instance() { return engine::Singleton<GameManager>::Get(); }

void GameManager::Awake() { engine::Singleton<GameManager>::Set(this); }

void GameManager::OnDestroy() { engine::Singleton<GameManager>::ClearIf(this); }

float GameManager::DistanceFromPlayer(const engine::Vector3& pos) const {
  const PlayerController* character = player.get();
  if (character == nullptr) return engine::Mathf::Infinity;
  return engine::Vector3::Distance(character->transform()->position(), pos);
}

}  // namespace game
