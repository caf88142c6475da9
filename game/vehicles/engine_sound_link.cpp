#include "game/vehicles/engine_sound_link.h"

#include "engine/core/time.h"
#include "engine/math/mathf.h"
#include "game/vehicles/gas_motor.h"
#include "game/vehicles/vehicle_parent.h"

namespace game {

namespace feed = engine_sound_feed;

void EngineSoundLink::Start() {
  parts_ = feed::Find(*gameObject());
  car = parts_.car;
  engineObject = parts_.engineObject;
  vp = parts_.vp;
  gm = parts_.gm;
  targetDrive = parts_.targetDrive;
  engine = parts_.engine;
  engineSound = GetComponent<engine::EngineSound>();
  if (engine::EngineSound* sound = engineSound.get()) sound->maxCarSpeed = 250.0f;
}

void EngineSoundLink::Update() {
  engine::EngineSound* sound = engineSound.get();
  const VehicleParent* vehicle = vp.get();
  if (sound == nullptr || vehicle == nullptr) return;
  sound->carCurrentSpeed = vehicle->velMag * 3.6f;
  const GasMotor* gas = gm.get();
  const bool shifting = gas != nullptr && gas->shifting;
  sound->isShifting = shifting;
  actualAccel = engine::Mathf::Lerp(0.1f, engine::Mathf::Max(0.1f, vehicle->burnout), vehicle->burnout);

  const bool running = feed::StepPitch(parts_, engine::Time::deltaTime(), pitch, pitchFactor, targetPitch, airPitch);
  feed::SetSounding(*sound, running);
  feed::StepRpm(parts_, *sound, pitch, rpmSensity);

  bool pressed = false;
  if (vehicle->accelInput != 0.0f) {
    pressed = releaseGasPedalAtShifting == ReleaseGasPedalAtShifting::True ? !shifting : true;
  }
  sound->isReversing = vehicle->reversing;
  sound->gasPedalPressing = pressed || feed::ReverseBraking(*vehicle);
}

void EngineSoundLink::ShiftType() {
  releaseGasPedalAtShifting = releaseGasPedalAtShifting == ReleaseGasPedalAtShifting::True
                                  ? ReleaseGasPedalAtShifting::False
                                  : ReleaseGasPedalAtShifting::True;
}

const engine::MethodTable& EngineSoundLink::Methods() const {
  static const engine::MethodTable table =
      engine::MethodTable::Of<EngineSoundLink>("EngineSoundLink", {{"ShiftType", &EngineSoundLink::ShiftType}});
  return table;
}

}  // namespace game
