/*
 * While the player is within kReach, moves both leaves a share of their remaining way each frame,
 * so they slow as they near the open positions. At 0.02 s a frame the share is 0.06. Nothing here
 * moves them back.
 */
#include "game/fx/sliding_door.h"

#include "engine/core/time.h"
#include "game/core/game_manager.h"

namespace game {

void SlidingDoor::Update() {
  const GameManager* hub = GameManager::Instance();
  if (hub == nullptr || !(hub->DistanceFromPlayer(transform()->position()) < kReach)) return;
  const float t = engine::Time::deltaTime() * kSpeed;
  if (engine::Transform* leaf = door1.get()) leaf->SetLocalPosition(engine::Vector3::Lerp(leaf->localPosition(), door1P, t));
  if (engine::Transform* leaf = door2.get()) leaf->SetLocalPosition(engine::Vector3::Lerp(leaf->localPosition(), door2P, t));
}

}  // namespace game
