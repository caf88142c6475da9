#pragma once
// The base of a drivetrain between the engine and the wheels: the input link it takes,
// the outputs it feeds, and its damage.

#include <vector>

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "game/vehicles/vehicle_step_order.h"

namespace game {

class DriveForce;
class VehicleParent;

class Transmission : public engine::Component {
 public:
  static constexpr int kExecutionOrder = vehicle_order::kTransmission;

  float strength = 1.0f;
  /// 0..1; a gearbox at 0 no longer shifts.
  float health = 1.0f;
  /// Shifts by itself.
  bool automatic = true;
  /// Steers by driving the sides apart (tanks).
  bool skidSteerDrive = false;
  /// The link from the engine, on this object.
  engine::Ref<DriveForce> targetDrive;
  std::vector<engine::Ref<DriveForce>> outputDrives;
  /// Each of n active outputs gets the torque × (1 / n) to this power.
  float driveDividePower = 3.0f;
  /// The engine's top RPM in thousands; -1 until the first step reads it.
  float maxRPM = -1.0f;
  engine::Ref<VehicleParent> vp;

  void Start() override;
};

}  // namespace game
