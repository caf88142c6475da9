#pragma once
// A combustion engine: the throttle (or the brake when reversing) into an RPM target and
// a torque from its curve, passed to the drivetrain, with the engine pitch following the
// RPM the wheels feed back.

#include <vector>

#include "engine/core/ref.h"
#include "engine/math/animation_curve.h"
#include "game/vehicles/motor.h"

namespace game {

class DriveForce;
class GearboxTransmission;

class GasMotor : public Motor {
 public:
  /// Torque by RPM in thousands; the last key's time is the top RPM in thousands.
  engine::AnimationCurve torqueCurve;
  /// 0..1: how slowly RPM and torque follow the throttle.
  float inertia = 0.0f;
  bool canReverse = false;
  /// The engine's own link, fed to the outputs.
  engine::Ref<DriveForce> targetDrive;
  /// Top RPM in thousands, from the torque curve.
  float maxRPM = 0.0f;
  std::vector<engine::Ref<DriveForce>> outputDrives;
  /// Each of n outputs gets the torque × (1 / n) to this power.
  float driveDividePower = 3.0f;
  float actualAccel = 0.0f;
  engine::Ref<GearboxTransmission> transmission;
  bool shifting = false;
  /// The pitch rises through a shift in place of dipping.
  bool pitchIncreaseBetweenShift = false;

  void Start() override;
  /// Boost, then the engine.
  void FixedUpdate() override;
  /// The engine pitch, then the common engine sound.
  void Update() override;
};

}  // namespace game
