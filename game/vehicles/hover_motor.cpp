/*
 * Turns the driver's input into orders for the hover points, which apply the forces themselves.
 * Each physics step runs the boost first, then works out the signed throttle and writes target
 * speed, target force and the float switch to the points. The frame update sets the engine's
 * target pitch before the audio step uses it.
 */
#include "game/vehicles/hover_motor.h"

#include <cmath>

#include "engine/math/mathf.h"
#include "game/vehicles/vehicle_parent.h"

namespace game {

namespace {

float SignOf(float x) { return x >= 0.0f ? 1.0f : -1.0f; }

}  // namespace

void HoverMotor::FixedUpdate() {
  BoostStep();
  const VehicleParent* car = vp.get();
  if (car == nullptr) return;
  // Where the brake doubles as reverse, throttle 0.2 with brake 1 gives -0.8, which asks for
  // backward drive.
  const float a = car->accelInput - (car->brakeIsReverse ? car->brakeInput : 0.0f);
  actualInput = inputCurve.Evaluate(std::fabs(a)) * SignOf(a);
  const float forward = std::fabs(car->localVelocity.z);
  const float topSpeed = forceCurve.length() > 0 ? forceCurve[forceCurve.length() - 1].time : 0.0f;
  for (const engine::Ref<HoverWheel>& w : wheels) {
    HoverWheel* point = w.get();
    if (point == nullptr) continue;
    if (ignition) {
      const float b = boostPowerCurve.Evaluate(forward);
      const float m = boosting ? 1.0f + b : 1.0f;
      point->targetSpeed = actualInput * topSpeed * m;
      // Boost raises the force and also reads the curve at a lower speed. With b at 0.5 the factor
      // is 1.5, so a top speed of 50 becomes a target of 75.
      point->targetForce = health * std::fabs(actualInput) * forceCurve.Evaluate(forward - (boosting ? b : 0.0f)) * power * m;
    } else {
      point->targetSpeed = point->targetForce = 0.0f;
    }
    point->doFloat = ignition && health > 0.0f;
  }
}

void HoverMotor::Update() {
  if (const VehicleParent* car = vp.get(); car != nullptr && ignition && snd) {
    targetPitch = engine::Mathf::Max(std::fabs(actualInput), 0.5f * std::fabs(car->steerInput)) *
                  (1.0f - forceCurve.Evaluate(std::fabs(car->localVelocity.z)));
  }
  EngineAudio();
}

}  // namespace game
