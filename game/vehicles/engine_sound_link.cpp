/*
 * Decides when the throttle counts as a pressed pedal for the base class's frame update, and lets
 * the shift rule be toggled at run time, also by name through the method table.
 */
#include "game/vehicles/engine_sound_link.h"

#include "game/vehicles/vehicle_parent.h"

namespace game {

bool EngineSoundLink::ThrottlePressed(const VehicleParent& vehicle, bool shifting) const {
  if (vehicle.accelInput == 0.0f) return false;
  return releaseGasPedalAtShifting == ReleaseGasPedalAtShifting::True ? !shifting : true;
}

void EngineSoundLink::ShiftType() {
  releaseGasPedalAtShifting = releaseGasPedalAtShifting == ReleaseGasPedalAtShifting::True
                                  ? ReleaseGasPedalAtShifting::False
                                  : ReleaseGasPedalAtShifting::True;
}

const engine::MethodTable& EngineSoundLink::Methods() const {
  // Built on the first call and shared by all links, so the returned reference stays valid.
  static const engine::MethodTable table =
      engine::MethodTable::Of<EngineSoundLink>("EngineSoundLink", {{"ShiftType", &EngineSoundLink::ShiftType}});
  return table;
}

}  // namespace game
