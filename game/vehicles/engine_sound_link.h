#pragma once
// Turns the vehicle's speed, engine pitch, throttle, shifting and reversing into the
// inputs of the engine-sound component on the same object, every frame.

#include "engine/audio/engine_sound.h"
#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/core/ref.h"
#include "game/vehicles/engine_sound_feed.h"

namespace game {

class EngineSoundLink : public engine::Component {
 public:
  /// Whether the gas pedal lifts while the gearbox shifts.
  enum class ReleaseGasPedalAtShifting { True = 0, False = 1 };

  engine::Ref<engine::EngineSound> engineSound;
  engine::Ref<VehicleParent> vp;
  engine::Ref<GasMotor> gm;
  engine::Ref<DriveForce> targetDrive;
  engine::Ref<Motor> engine;
  ReleaseGasPedalAtShifting releaseGasPedalAtShifting = ReleaseGasPedalAtShifting::True;
  engine::Ref<engine::GameObject> engineObject;
  float pitch = 0.0f, airPitch = 1.0f, pitchFactor = 1.0f, targetPitch = 0.0f;
  engine::Ref<engine::GameObject> car;
  float actualAccel = 0.0f;
  /// How the engine pitch maps to RPM; never below 10.
  float rpmSensity = 20.0f;

  /// Finds the parts and takes over from the engine's own sound.
  void Start() override;
  void Update() override;
  /// Toggles whether the pedal lifts while shifting.
  void ShiftType();

  const engine::MethodTable& Methods() const override;

 private:
  engine_sound_feed::Parts parts_;
};

}  // namespace game
