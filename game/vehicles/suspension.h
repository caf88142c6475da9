#pragma once
// One wheel's suspension, on the wheel's parent object: the spring and damper that push
// the body along the ground normal, the hard stop when the travel bottoms out, the
// steering geometry (angle, camber, caster, toe) and the brakes and drive enables.

#include <limits>

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/math/animation_curve.h"
#include "engine/math/vector3.h"
#include "engine/physics/sphere_collider.h"
#include "game/vehicles/vehicle_step_order.h"

namespace game {

class VehicleParent;
class Wheel;
class DriveForce;

class Suspension : public engine::Component {
 public:
  static constexpr int kExecutionOrder = vehicle_order::kSuspension;

  engine::Ref<VehicleParent> vp;
  /// The wheel under it (its first child), taken on the first frame.
  engine::Ref<Wheel> wheel;
  /// The drive link the engine and gearbox feed; on this object.
  engine::Ref<DriveForce> targetDrive;

  // Spring.
  /// Travel in metres.
  float suspensionDistance = 0.3f;
  /// Extension of the travel: 1 fully out (no load), 0 bottomed out.
  float compression = 1.0f;
  float targetCompression = 1.0f;
  /// How far the tyre sits inside the ground (0 or below).
  float penetration = 0.0f;
  /// Acceleration at full compression.
  float springForce = 1.0f;
  engine::AnimationCurve springForceCurve = engine::AnimationCurve::Linear(0.0f, 0.0f, 1.0f, 1.0f);
  float springExponent = 1.0f;
  float springDampening = 0.0f;
  /// How fast the wheel drops back out in the air.
  float extendSpeed = 20.0f;
  /// Push along the suspension's own up as the body tilts, in place of the ground normal.
  bool leaningForce = false;
  bool applyHardContactForce = true;
  float hardContactForce = 50.0f;
  float hardContactSensitivity = 2.0f;
  /// Forces act at the ground contact, else at the wheel centre.
  bool applyForceAtGroundContact = true;
  /// A rim-sized sphere that takes the load when the travel bottoms out.
  bool generateHardCollider = true;
  float hardColliderRadiusFactor = 1.0f;
  engine::Ref<engine::SphereCollider> hardCollider;

  // Steering and geometry.
  /// Wheel angle at full steer to each side (degrees; the left one negative).
  float steerRangeMin = 0.0f, steerRangeMax = 0.0f;
  float steerFactor = 1.0f;
  /// The smoothed steer value, -1..1.
  float steerAngle = 0.0f;
  float steerDegrees = 0.0f;
  /// The inner wheel turns this much more.
  float ackermannFactor = 0.0f;
  engine::AnimationCurve camberCurve = engine::AnimationCurve::Constant(0.0f, 1.0f, 0.0f);
  float camberOffset = 0.0f;
  float camberAngle = 0.0f;
  bool solidAxleCamber = false;
  engine::Ref<Suspension> oppositeWheel;
  float casterAngle = 0.0f, sideAngle = 0.0f, toeAngle = 0.0f;
  bool steerEnabled = true;
  bool steerInverted = false;

  // Brakes and drive.
  float brakeForce = 0.0f;
  float ebrakeForce = 0.0f;
  bool driveEnabled = true;
  bool driveInverted = false;
  bool ebrakeEnabled = true;
  /// Compression a detached wheel's suspension shows.
  float detachedCompression = 0.5f;
  float jamForce = std::numeric_limits<float>::infinity();
  /// A jammed wheel no longer turns.
  bool jammed = false;

  // Frame.
  /// Wheels on the vehicle's left are mirrored: their rolling axis points forward.
  bool flippedSide = false;
  float flippedSideFactor = 1.0f;
  engine::Vector3 upDir, forwardDir, rightDir;
  /// Along the travel, pointing away from the body.
  engine::Vector3 springDirection;
  /// Where the wheel sits at full compression (this object's position).
  engine::Vector3 maxCompressPoint;

  void Start() override;
  /// The wheel's ground probe, then the spring.
  void FixedUpdate() override;
  /// The steering geometry.
  void Update() override;

  /// The camber for the wheel's current travel, or of a solid axle.
  void GetCamber();

 private:
  void RefreshAxes();
  void ApplySuspensionForce(Wheel& w);

  // The spring's local direction for the angles it was last worked out for.
  float axesSide_ = std::numeric_limits<float>::quiet_NaN();
  float axesCaster_ = std::numeric_limits<float>::quiet_NaN();
  engine::Vector3 springLocal_;
};

}  // namespace game
