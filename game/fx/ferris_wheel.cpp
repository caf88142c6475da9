/*
 * Turns the wheel by frame time, then resets each seat's world rotation; the seats come second
 * because turning a parent would tilt them again.
 */
#include "game/fx/ferris_wheel.h"

#include "engine/core/transform.h"
#include "engine/core/time.h"
#include "engine/math/quaternion.h"

namespace game {

void FerrisWheel::Update() {
  if (engine::Transform* w = wheel.get()) w->Rotate(engine::Vector3(0.0f, 0.0f, kTurnRate * engine::Time::deltaTime()));
  for (const engine::Ref<engine::Transform>& seat : seats) {
    if (engine::Transform* s = seat.get()) s->SetRotation(engine::Quaternion::identity());
  }
}

}  // namespace game
