/*
 * Turns pedal input into RPM and torque on `targetDrive`, divides the torque among the outputs and
 * takes their mean `feedbackRPM` back. The next physics step reads that feedback to pick its
 * torque, so drive and response run one step apart. `Update` uses the same feedback, with
 * `shifting` and `actualAccel` from the physics step, to set the pitch target before the common
 * sound code runs.
 */
#include "game/vehicles/gas_motor.h"

#include <cmath>

#include "engine/core/game_object.h"
#include "engine/core/time.h"
#include "engine/math/mathf.h"
#include "game/vehicles/drive_force.h"
#include "game/vehicles/gearbox_transmission.h"
#include "game/vehicles/vehicle_parent.h"

namespace game {

using engine::Mathf;

void GasMotor::Start() {
  Motor::Start();
  if (!targetDrive) targetDrive = GetComponent<DriveForce>();
  // No keys: no top RPM, so the engine asks for none.
  maxRPM = torqueCurve.length() > 0 ? torqueCurve.key(torqueCurve.length() - 1).time : 0.0f;
}

void GasMotor::FixedUpdate() {
  // Runs ahead of the null checks, so boost is stepped even with no vehicle or link.
  BoostStep();
  const VehicleParent* v = vp.get();
  DriveForce* link = targetDrive.get();
  if (v == nullptr || link == nullptr) return;

  const float a = v->brakeIsReverse && v->reversing && v->accelInput <= 0.0f ? v->brakeInput : v->accelInput;
  // Without burnout this is the pedal value; at burnout 1 it is the larger of throttle and
  // burnout.
  actualAccel = Mathf::Lerp(a, Mathf::Max(v->accelInput, v->burnout), v->burnout);
  if (!canReverse) actualAccel = Mathf::Clamp01(actualAccel);
  // The curve sees only the magnitude; the sign puts the direction back.
  actualInput = inputCurve.Evaluate(std::fabs(actualAccel)) * Mathf::Sign(actualAccel);
  link->curve = torqueCurve;

  if (!ignition) {
    // The zeroes are passed on below, so the outputs do not keep the last drive.
    link->rpm = 0.0f;
    link->torque = 0.0f;
    link->feedbackRPM = 0.0f;
    shifting = false;
    for (const engine::Ref<DriveForce>& out : outputDrives) {
      if (DriveForce* o = out.get()) o->SetDrive(*link);
    }
    return;
  }

  const float timeScale = engine::Time::timeScale();
  const float b = boostPowerCurve.Evaluate(std::fabs(v->localVelocity.z));
  const float m = boosting ? 1.0f + b : 1.0f;
  // With inertia 0.9 at time scale 1 each step closes a tenth of the gap; at time scale 0 nothing
  // moves.
  const float follow = (1.0f - inertia) * timeScale;
  link->rpm = Mathf::Lerp(link->rpm, actualInput * maxRPM * 1000.0f * m, follow);
  if (link->feedbackRPM > link->rpm) {
    link->torque = 0.0f;
  } else {
    link->torque = health * m * torqueCurve.Evaluate(link->feedbackRPM * 0.001f - (boosting ? b : 0.0f)) *
                   Mathf::Lerp(link->torque, power * std::fabs(Mathf::Sign(actualInput)), follow);
  }

  size_t count = 0;
  float feedback = 0.0f;
  for (const engine::Ref<DriveForce>& out : outputDrives) {
    if (out) ++count;
  }
  // Empty references are left out of the count; two outputs at power 3 get 0.5 cubed = 0.125 of
  // the torque each.
  const float share = count > 0 ? std::pow(1.0f / static_cast<float>(count), driveDividePower) : 0.0f;
  for (const engine::Ref<DriveForce>& out : outputDrives) {
    DriveForce* o = out.get();
    if (o == nullptr) continue;
    o->SetDrive(*link, share);
    feedback += o->feedbackRPM;
  }
  link->feedbackRPM = count > 0 ? feedback / static_cast<float>(count) : 0.0f;
  const GearboxTransmission* box = transmission.get();
  shifting = box != nullptr && box->shiftTime > 0.0f;
}

void GasMotor::Update() {
  const VehicleParent* v = vp.get();
  const DriveForce* link = targetDrive.get();
  if (snd && ignition && v != nullptr && link != nullptr) {
    const bool onGround = v->groundedWheels > 0;
    if (onGround || actualAccel != 0.0f) {
      airPitch = 1.0f;
    } else {
      // In the air and off the throttle the pitch fades out gradually.
      airPitch = Mathf::Lerp(airPitch, 0.0f, engine::Time::deltaTime() * 0.5f);
    }
    // Off the throttle on the ground, the pitch target is halved.
    const float a = actualAccel == 0.0f && onGround ? 0.5f : 1.0f;
    float s = 1.0f;
    const GearboxTransmission* box = transmission.get();
    if (shifting && box != nullptr && box->shiftDelay > 0.0f) {
      s = pitchIncreaseBetweenShift
              ? std::sin(box->shiftTime / box->shiftDelay * Mathf::PI)
              : Mathf::Min(box->shiftDelay, box->shiftTime * box->shiftTime) / box->shiftDelay;
    }
    pitchFactor = a * s * airPitch;
    targetPitch = maxRPM > 0.0f ? std::fabs(link->feedbackRPM * 0.001f / maxRPM) * pitchFactor : 0.0f;
  } else if (!ignition) {
    targetPitch = 0.0f;
  }
  EngineAudio();
}

}  // namespace game
