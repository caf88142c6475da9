/*
 * Two stateless helpers for a fall: one moves a body clear of its vehicle, the other swaps it for
 * a ragdoll.
 */
#include "game/player/ragdoll_fall.h"

#include "engine/core/log.h"

namespace game {

void RagdollFall::StepOutOfVehicle(engine::Transform& body, float exitDist) {
  body.SetPosition(body.position() + body.right() * exitDist + body.up() * 0.5f + body.forward());
}

bool RagdollFall::SwapIn(engine::Transform& body, engine::GameObject* hidden, engine::Transform* ragdoll) {
  if (ragdoll == nullptr) {
    engine::Log::Warning("PlayerController: no ragdoll to fall into");
    return false;
  }
  // Placed before it is shown, because PlayerRagdoll::OnEnable reads the body's position to set
  // its camera.
  ragdoll->SetPosition(body.position() - engine::Vector3(0, 1, 0));
  (hidden != nullptr ? hidden : body.gameObject())->SetActive(false);
  ragdoll->gameObject()->SetActive(true);
  return true;
}

}  // namespace game
