/*
 * Any nonzero throttle counts as a pressed pedal, except while the gearbox shifts.
 */
#include "game/vehicles/engine_sound_link_mobile.h"

#include "game/vehicles/vehicle_parent.h"

namespace game {

bool EngineSoundLinkMobile::ThrottlePressed(const VehicleParent& vehicle, bool shifting) const {
  return vehicle.accelInput != 0.0f && !shifting;
}

}  // namespace game
