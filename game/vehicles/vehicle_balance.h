#pragma once
// Balance of two-wheeled vehicles: leans and pitches the bike toward a target up direction
// built from the ground, its sideways slide and the steer, roll and pitch inputs. The
// hand-off switches it on for the ride and off after.

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/math/animation_curve.h"
#include "engine/math/vector3.h"
#include "game/vehicles/vehicle_step_order.h"

namespace game {

class VehicleParent;

class VehicleBalance : public engine::Component {
 public:
  static constexpr int kExecutionOrder = vehicle_order::kAssist + 2;

  /// Pitch input after the wheelie/stoppie limit.
  float actualPitchInput = 0.0f;
  /// Target up direction in the orientation object's frame.
  engine::Vector3 targetLean;
  /// Smoothed target up direction, world space, unit length.
  engine::Vector3 targetLeanActual = engine::Vector3::up();
  /// x pitch lean, y single-wheel yaw, z roll lean; all zero switches the balance off.
  engine::Vector3 leanFactor;
  /// 0 = the target is followed at once.
  float leanSmoothness = 0.0f;
  engine::AnimationCurve leanRollCurve = engine::AnimationCurve::Linear(0, 0, 10, 1);
  engine::AnimationCurve leanPitchCurve = engine::AnimationCurve::Linear(0, 0, 1, 1);
  engine::AnimationCurve leanYawCurve = engine::AnimationCurve::Linear(0, 0, 1, 1);
  /// Above this speed nose-down pitch input is cut.
  float endoSpeedThreshold = 0.0f;
  float pitchExponent = 0.0f;
  float slideLeanFactor = 1.0f;

  void Start() override;
  void FixedUpdate() override;

 private:
  engine::Ref<VehicleParent> vp_;
};

}  // namespace game
