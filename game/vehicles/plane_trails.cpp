/*
 * Sets the start width of two trails to the plane's share of its top speed, so 50 out of 100 gives
 * 0.5.
 */
#include "game/vehicles/plane_trails.h"

#include "game/vehicles/aviro_controls.h"

namespace game {

void PlaneTrails::Update() {
  const AviroControls* plane = planeMovement.get();
  if (plane == nullptr) return;
  const float width = plane->maxSpeed > 0.0f ? plane->currentSpeed / plane->maxSpeed : 0.0f;
  for (const engine::Ref<engine::TrailRenderer>& trail : {trail1, trail2}) {
    if (engine::TrailRenderer* t = trail.get()) t->startWidth = width;
  }
}

}  // namespace game
