#pragma once
// Driving assists on top of the wheel model: yaw help and a forward push while sliding,
// straightening, downforce, rolling an overturned car back, a stiffer spin in jumps and
// a fall-speed limit. Acts only while enabled.

#include <limits>

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/core/transform.h"
#include "engine/math/animation_curve.h"
#include "engine/physics/rigidbody.h"
#include "game/vehicles/vehicle_step_order.h"

namespace game {

class VehicleParent;

class VehicleAssist : public engine::Component {
 public:
  static constexpr int kExecutionOrder = vehicle_order::kAssist;

  /// Scale the drift assists by groundedFactor.
  bool basedOnWheelsGrounded = false;
  /// 1 or 0: every wheel on the ground (or always 1 without basedOnWheelsGrounded).
  float groundedFactor = 0.0f;
  float driftSpinAssist = 0.0f;
  /// Yaw rate asked for at full steer.
  float driftSpinSpeed = 0.0f;
  float driftSpinExponent = 1.0f;
  /// Steer toward a drift angle in place of a yaw rate.
  bool autoSteerDrift = false;
  float maxDriftAngle = 70.0f;
  float targetDriftAngle = 0.0f;
  engine::AnimationCurve driftSpinCurve = engine::AnimationCurve::Linear(0.0f, 0.0f, 10.0f, 1.0f);
  float driftPush = 0.0f;
  bool straightenAssist = false;
  float downforce = 1.0f;
  bool invertDownforceInReverse = false;
  bool applyDownforceInAir = false;
  engine::AnimationCurve downforceCurve = engine::AnimationCurve::Linear(0.0f, 0.0f, 20.0f, 1.0f);
  bool autoRollOver = false;
  bool steerRollOver = false;
  /// The car lies on its side or roof.
  bool rolledOver = false;
  float rollCheckDistance = 1.0f;
  float rollOverForce = 1.0f;
  /// Roll-over is tested only below this speed (0: never).
  float rollSpeedThreshold = 0.0f;
  bool angularDragOnJump = false;
  float initialAngularDrag = 0.0f;
  float angDragTime = 0.0f;
  float fallSpeedLimit = std::numeric_limits<float>::infinity();
  bool applyFallLimitUpwards = false;

  engine::Ref<engine::Transform> tr;
  engine::Ref<engine::Rigidbody> rb;
  engine::Ref<VehicleParent> vp;

  void Start() override;
  void FixedUpdate() override;

  void ApplySpinAssist();
  void ApplyDriftPush();
  void ApplyDownforce();
  void RollOver();
};

}  // namespace game
