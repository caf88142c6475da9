/*
 * Gathers the vehicle's parts at start, then each frame feeds speed, shifting, reversing and pedal
 * state to the engine sound. The public references are copies of those in `parts_`: the pitch and
 * RPM steps read `parts_`, so changing `engine` or `targetDrive` alone does not reach them.
 */
#include "game/vehicles/engine_sound_link_base.h"

#include "engine/core/time.h"
#include "engine/math/mathf.h"
#include "game/vehicles/gas_motor.h"
#include "game/vehicles/vehicle_parent.h"

namespace game {

namespace feed = engine_sound_feed;

void EngineSoundLinkBase::Start() {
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

void EngineSoundLinkBase::Update() {
  engine::EngineSound* sound = engineSound.get();
  const VehicleParent* vehicle = vp.get();
  if (sound == nullptr || vehicle == nullptr) return;
  sound->carCurrentSpeed = vehicle->velMag * 3.6f;
  const GasMotor* gas = gm.get();
  const bool shifting = gas != nullptr && gas->shifting;
  sound->isShifting = shifting;
  // Burnout 0 gives 0.1, 0.5 gives 0.3 and 1 gives 1.
  actualAccel = engine::Mathf::Lerp(0.1f, engine::Mathf::Max(0.1f, vehicle->burnout), vehicle->burnout);

  // The pitch comes first, since its result switches the sound and `pitch` drives the RPM.
  const bool running = feed::StepPitch(parts_, engine::Time::deltaTime(), pitch, pitchFactor, targetPitch, airPitch);
  feed::SetSounding(*sound, running);
  feed::StepRpm(parts_, *sound, pitch, rpmSensity);

  sound->isReversing = vehicle->reversing;
  sound->gasPedalPressing = ThrottlePressed(*vehicle, shifting) || feed::ReverseBraking(*vehicle);
}

}  // namespace game
