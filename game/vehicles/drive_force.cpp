/*
 * Copies drive downstream with only the torque scaled; `feedbackRPM` and `active` stay the
 * receiver's own.
 */
#include "game/vehicles/drive_force.h"

namespace game {

void DriveForce::SetDrive(const DriveForce& from) { SetDrive(from, 1.0f); }

void DriveForce::SetDrive(const DriveForce& from, float factor) {
  rpm = from.rpm;
  torque = from.torque * factor;
  if (&from != this) curve = from.curve;
}

}  // namespace game
