/*
 * Copies the car's pose onto this object ten times a second, starting with the car switched off.
 * With debug set, the same tick also switches the car on or off by its angle from the player's
 * forward direction. Destruction switches the car back on.
 */
#include "game/city/car_culler.h"

#include <string>

#include "engine/core/log.h"
#include "engine/math/vector3.h"
#include "game/core/game_manager.h"
#include "game/player/player_controller.h"

namespace game {

void CarCuller::Start() {
  InvokeRepeating("SetPos", 0.1f, 0.1f);
  if (engine::Transform* c = car.get()) c->gameObject()->SetActive(false);
}

void CarCuller::SetPos() {
  engine::Transform* c = car.get();
  if (c == nullptr) return;
  transform()->SetPositionAndRotation(c->position(), c->rotation());
  if (!debug) return;
  const GameManager* hub = GameManager::Instance();
  const PlayerController* player = hub != nullptr ? hub->player.get() : nullptr;
  if (player == nullptr) return;
  const engine::Transform* eye = player->transform();
  // Measured from the view axis, so a limit of 60 covers 60 degrees to either side; distance plays
  // no part. It uses this object's position, which the copy above has just brought to the car.
  const float angle = engine::Vector3::Angle(transform()->position() - eye->position(), eye->forward());
  const bool seen = angle <= visibilityAngle;
  c->gameObject()->SetActive(seen);
  engine::Log::Info("Angle: " + std::to_string(angle) + (seen ? " is less than " : " is greater than ") +
                    std::to_string(visibilityAngle));
}

void CarCuller::OnDestroy() {
  if (engine::Transform* c = car.get()) c->gameObject()->SetActive(true);
}

const engine::MethodTable& CarCuller::Methods() const {
  static const engine::MethodTable table = engine::MethodTable::Of<CarCuller>("CarCuller", {{"SetPos", &CarCuller::SetPos}});
  return table;
}

}  // namespace game
