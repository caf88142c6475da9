/*
 * Turns a hit arrow on the screen towards the attacker and hides it after a delay. OnEnable starts
 * the countdown and Disable ends it by deactivating the object. In between, Update works out the
 * angle afresh from the player's body, so the arrow follows as the body turns; without a match or
 * an avatar it keeps its last rotation.
 */
#include "game/multiplayer/ui_enemy_direction.h"

#include <cmath>

#include "engine/core/game_object.h"
#include "engine/math/quaternion.h"
#include "game/multiplayer/mp_game_manager.h"

namespace game {

void UI_EnemyDirection::OnEnable() {
  // Dropping a pending call first leaves one countdown, so the arrow gets its full time from this
  // showing.
  CancelInvoke("Disable");
  Invoke("Disable", showSeconds);
}

void UI_EnemyDirection::OnDisable() { CancelInvoke("Disable"); }

void UI_EnemyDirection::Disable() { gameObject()->SetActive(false); }

float UI_EnemyDirection::AngleTo(const engine::Vector3& target, const engine::Vector3& from,
                                 const engine::Vector3& forward) {
  // The signed angle about world up from the attacker's direction to the body's facing,
  // on the ground plane: an attacker on the right turns the arrow clockwise.
  const float toX = target.x - from.x, toZ = target.z - from.z;
  if ((toX == 0.0f && toZ == 0.0f) || (forward.x == 0.0f && forward.z == 0.0f)) return 0.0f;
  const float a = std::atan2(toX, toZ);
  const float b = std::atan2(forward.x, forward.z);
  // A facing of 170 and an attacker at -170 give 340 here, which the loops below bring to -20.
  float deg = (b - a) * 180.0f / 3.14159265f;
  while (deg > 180.0f) deg -= 360.0f;
  while (deg < -180.0f) deg += 360.0f;
  return deg;
}

void UI_EnemyDirection::Update() {
  const MPGameManager* match = MPGameManager::Instance();
  const MPPlayerController* me = match != nullptr ? match->playerAvatar.get() : nullptr;
  if (me == nullptr) return;
  const engine::Transform* body = me->transform();
  const float angle = AngleTo(target, body->position(), body->forward());
  transform()->SetLocalRotation(engine::Quaternion::Euler(0.0f, 0.0f, angle));
}

const engine::MethodTable& UI_EnemyDirection::Methods() const {
  static const engine::MethodTable table =
      engine::MethodTable::Of<UI_EnemyDirection>("UI_EnemyDirection", {{"Disable", &UI_EnemyDirection::Disable}});
  return table;
}

}  // namespace game
