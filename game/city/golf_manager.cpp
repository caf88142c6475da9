/*
 * Moves the golf camera through three stages: Start puts it 3 units above the hole, LateUpdate
 * glides it to the resting pose, and once followBall is set it trails the ball. The trailing
 * offset is measured once, in Start, from the resting pose to the ball, so the ball must still lie
 * at its starting place then.
 */
#include "game/city/golf_manager.h"

#include "engine/core/game_object.h"
#include "engine/core/time.h"
#include "engine/math/quaternion.h"
#include "engine/math/vector3.h"
#include "game/city/golfer.h"
#include "game/ui/ui_manager.h"

namespace game {

using engine::Vector3;

namespace {

constexpr float kAboveHole = 3.0f;

}  // namespace

void GolfManager::Start() {
  const engine::Transform* rest = camTargetPos.get();
  const engine::Transform* ballT = golfBall.get();
  if (rest != nullptr && ballT != nullptr) camOffset = ballT->position() - rest->position();
  engine::Transform* cam = golfCam.get();
  if (const engine::Transform* hole = targetHole.get(); cam != nullptr && hole != nullptr) {
    cam->SetPosition(hole->position() + Vector3::up() * kAboveHole);
  }
}

void GolfManager::LateUpdate() {
  engine::Transform* cam = golfCam.get();
  if (cam == nullptr) return;
  if (followBall) {
    if (const engine::Transform* ballT = golfBall.get()) {
      cam->SetPosition(ballT->position() - camOffset);
      cam->LookAt(ballT->position());
    }
    return;
  }
  if (const engine::Transform* rest = camTargetPos.get()) {
    // Each frame closes 2 * deltaTime of the gap that is left, 4 percent at 0.02 s, so the glide
    // slows down near the rest.
    cam->SetPosition(Vector3::Lerp(cam->position(), rest->position(), 2.0f * engine::Time::deltaTime()));
    cam->SetRotation(rest->rotation());
  }
}

void GolfManager::QuitMiniGame() {
  CancelInvoke();
  for (Golfer* g : gameObject()->GetComponentsInChildren<Golfer>(true)) g->CancelInvoke();
  if (UIManager* ui = UIManager::Instance()) ui->StartMiniGame(false);
}

const engine::MethodTable& GolfManager::Methods() const {
  static const engine::MethodTable table =
      engine::MethodTable::Of<GolfManager>("GolfManager", {{"QuitMiniGame", &GolfManager::QuitMiniGame}});
  return table;
}

}  // namespace game
