/*
 * Turns each spinner whose transform still exists by axis × speed × frame time, so the rate does
 * not depend on the frame rate.
 */
#include "game/fx/object_rotater.h"

#include "engine/core/transform.h"
#include "engine/core/time.h"

namespace game {

void ObjectRotater::Update() {
  const float dt = engine::Time::deltaTime();
  for (const Spinner& spinner : objectsToRotate) {
    if (engine::Transform* t = spinner.obj.get()) t->Rotate(spinner.axis * (spinner.speed * dt));
  }
}

}  // namespace game
