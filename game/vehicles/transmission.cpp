/*
 * Fills the drivetrain's links at start, looking for the vehicle on the topmost parent first and
 * keeping a targetDrive already set.
 */
#include "game/vehicles/transmission.h"

#include "engine/core/game_object.h"
#include "game/vehicles/drive_force.h"
#include "game/vehicles/f.h"
#include "game/vehicles/vehicle_parent.h"

namespace game {

void Transmission::Start() {
  vp = F::GetTopmostParentComponent<VehicleParent>(transform());
  if (!vp) vp = GetComponent<VehicleParent>();
  if (!targetDrive) targetDrive = GetComponent<DriveForce>();
}

}  // namespace game
