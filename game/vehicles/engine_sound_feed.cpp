/*
 * Reads a vehicle's motor, gearbox and drive link and turns them into a pitch and an RPM for the
 * engine sound. `Find` gathers the parts; after that `StepPitch` has to run before `StepRpm`,
 * which takes its pitch. `StepPitch` also tells whether the engine runs, which is what
 * `SetSounding` needs. The functions keep no state of their own: pitches, factors and sensitivity
 * belong to the caller and carry over between calls.
 */
#include "game/vehicles/engine_sound_feed.h"

#include <cmath>

#include "engine/audio/audio_source.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/time.h"
#include "engine/math/mathf.h"
#include "game/vehicles/drive_force.h"
#include "game/vehicles/gas_motor.h"
#include "game/vehicles/gearbox_transmission.h"
#include "game/vehicles/motor.h"
#include "game/vehicles/vehicle_parent.h"

namespace game::engine_sound_feed {

using engine::Mathf;

namespace {
void Silence(const engine::Ref<engine::AudioSource>& ref) {
  if (engine::AudioSource* s = ref.get()) s->Stop();
}
}  // namespace

Parts Find(engine::GameObject& self) {
  Parts parts;
  engine::Transform* root = self.transform()->root();
  parts.car = root->gameObject();
  parts.vp = root->gameObject()->GetComponent<VehicleParent>();
  engine::Transform* engineObject = root->Find("engine");
  if (engineObject == nullptr) engineObject = root->Find("chassis/engine");
  // Without an engine object the car and vehicle are still filled in; the motor stays null, so
  // `StepPitch` reports the engine as off.
  if (engineObject == nullptr) {
    engine::Log::Warning("EngineSoundLink: " + root->gameObject()->name + " has no engine object");
    return parts;
  }
  engine::GameObject* object = engineObject->gameObject();
  parts.engineObject = object;
  parts.gm = object->GetComponent<GasMotor>();
  parts.targetDrive = object->GetComponent<DriveForce>();
  parts.engine = object->GetComponent<Motor>();
  if (auto* own = object->GetComponent<engine::AudioSource>()) engine::Destroy(own);
  return parts;
}

void SetSounding(engine::EngineSound& sound, bool on) {
  // The link stays awake on this object, so it can bring the sound back.
  if (sound.enabled() == on) return;
  sound.SetEnabled(on);
  if (on) return;
  for (const auto* source : {&sound.idleSource, &sound.lowOnSource, &sound.lowOffSource, &sound.highOnSource,
                             &sound.highOffSource, &sound.reverseSource}) {
    Silence(*source);
  }
}

bool StepPitch(const Parts& parts, float dt, float& pitch, float& pitchFactor, float& targetPitch, float& airPitch) {
  const Motor* motor = parts.engine.get();
  if (motor == nullptr) return false;
  if (!motor->ignition) targetPitch = 0.0f;
  // A false return leaves `pitch` at its last value; the negated test also counts a NaN health as
  // dead.
  if (!motor->ignition || !(motor->health > 0.0f)) return false;
  airPitch = 1.0f;
  pitchFactor = 1.0f;
  const GasMotor* gas = parts.gm.get();
  const GearboxTransmission* box = gas != nullptr ? gas->transmission.get() : nullptr;
  if (gas != nullptr && gas->shifting && box != nullptr && box->shiftDelay > 0.0f) {
    // With a delay of 0.5 and a shift time of 0.25 the sine gives 1, the other branch min(0.5,
    // 0.0625) / 0.5 = 0.125.
    pitchFactor = gas->pitchIncreaseBetweenShift
                      ? std::sin(Mathf::PI * box->shiftTime / box->shiftDelay)
                      : Mathf::Min(box->shiftDelay, box->shiftTime * box->shiftTime) / box->shiftDelay;
  }
  const DriveForce* drive = parts.targetDrive.get();
  const float maxRPM = gas != nullptr ? gas->maxRPM : 0.0f;
  // `maxRPM` is in thousands: a feedback of 3000 against 6 gives 0.5 before the shift factor.
  targetPitch = drive != nullptr && maxRPM > 0.0f ? std::fabs(drive->feedbackRPM * 0.001f / maxRPM) * pitchFactor : 0.0f;
  if (!std::isfinite(targetPitch)) targetPitch = 0.0f;
  const float health = motor->health;
  // The pitch closes on its target by at most 20 per second; the wiggle added on top is 0 at
  // health 1.
  pitch = Mathf::MoveTowards(pitch, Mathf::Lerp(motor->minPitch, motor->maxPitch, targetPitch), 20.0f * dt) +
          motor->damagePitchWiggle * std::sin(engine::Time::time() * 200.0f * (1.0f - health)) * (1.0f - health) * 0.1f;
  return true;
}

void StepRpm(const Parts& parts, engine::EngineSound& sound, float pitch, float& rpmSensity) {
  // Keeps the division below away from zero; the negated test replaces a NaN too.
  if (!(rpmSensity >= kMinRpmSensity)) rpmSensity = kMinRpmSensity;
  const VehicleParent* vp = parts.vp.get();
  const Motor* motor = parts.engine.get();
  if (vp == nullptr) return;
  const float limit = sound.maxRPMLimit;
  if (vp->accelInput > 0.0f) {
    // A motor without a top pitch has no pitch range to scale by.
    const float low = motor != nullptr && motor->maxPitch != 0.0f ? motor->minPitch / motor->maxPitch : 0.0f;
    // With a limit of 8000, low 0.5, sensitivity 20 and pitch 1 this is 8000 * 0.5 - 400 = 3600.
    sound.engineCurrentRPM = limit * (pitch - low) - limit / rpmSensity;
  } else if (sound.engineCurrentRPM > kIdleRPM) {
    // At a speed of 100 each call takes off 20; from 1 up to 900 the RPM holds.
    sound.engineCurrentRPM -= sound.carCurrentSpeed / 10.0f + 10.0f;
  } else if (sound.engineCurrentRPM < 1.0f) {
    sound.engineCurrentRPM = kIdleRPM;
  }
  if (!std::isfinite(sound.engineCurrentRPM)) sound.engineCurrentRPM = kIdleRPM;
}

bool ReverseBraking(const VehicleParent& vp) { return vp.brakeIsReverse && vp.reversing && vp.brakeInput > 0.0f; }

}  // namespace game::engine_sound_feed
