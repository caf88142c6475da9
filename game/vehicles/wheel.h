#pragma once
// One ray-cast wheel under its suspension: the ground probe, the RPM and drive it takes
// from the drivetrain, the grip from its sliding speeds and the surface, the tyre's air
// (a shot tyre leaks, pops and rolls on its rim) and the wheel's visual pose. Its local
// x axis is the rolling direction and its local z the sideways one.

#include <limits>
#include <vector>

#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_source.h"
#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/core/ref.h"
#include "engine/core/transform.h"
#include "engine/math/animation_curve.h"
#include "engine/math/quaternion.h"
#include "engine/math/vector3.h"
#include "engine/physics/kept_ray_hit.h"
#include "engine/physics/raycast_hit.h"
#include "engine/physics/rigidbody.h"
#include "engine/render/material.h"
#include "game/vehicles/vehicle_step_order.h"
#include "game/vehicles/wheel_contact.h"

namespace game {

class VehicleParent;
class Suspension;

class Wheel : public engine::Component {
 public:
  static constexpr int kExecutionOrder = vehicle_order::kWheel;

  /// How the two sliding directions share the grip.
  enum class SlipDependenceMode { dependent = 0, forward = 1, sideways = 2, independent = 3 };

  engine::Ref<engine::Rigidbody> rb;
  engine::Ref<VehicleParent> vp;
  engine::Ref<Suspension> suspensionParent;
  /// The rim (first child) and the tyre (the rim's first child).
  engine::Ref<engine::Transform> rim, tire;

  // Ground contact.
  /// Probe for the ground this step (switched by the check groups).
  bool getContact = true;
  bool grounded = false;
  WheelContact contactPoint;
  /// Velocity of what the wheel stands on.
  engine::Vector3 contactVelocity;
  /// Seconds off the ground.
  float airTime = 0.0f;
  /// The body's velocity at the force point.
  engine::Vector3 localVel;
  engine::Vector3 forceApplyPoint;

  // Drive.
  float rawRPM = 0.0f;
  float currentRPM = 0.0f;
  float actualTargetRPM = 0.0f;
  float actualTorque = 0.0f;
  float actualEbrake = 0.0f;
  /// Share of the ground RPM in what the drivetrain feels back.
  float feedbackRpmBias = 0.0f;
  float axleFriction = 0.0f;
  engine::AnimationCurve rpmBiasCurve = engine::AnimationCurve::Linear(0.0f, 0.0f, 1.0f, 1.0f);
  float rpmBiasCurveLimit = std::numeric_limits<float>::infinity();

  // Grip.
  float forwardSlip = 0.0f;
  float sidewaysSlip = 0.0f;
  engine::Vector3 frictionForce;
  float frictionSmoothness = 0.5f;
  float forwardFriction = 1.0f;
  float sidewaysFriction = 1.0f;
  float forwardRimFriction = 0.5f;
  float sidewaysRimFriction = 0.5f;
  float forwardCurveStretch = 1.0f;
  float sidewaysCurveStretch = 1.0f;
  engine::AnimationCurve forwardFrictionCurve = engine::AnimationCurve::Linear(0.0f, 0.0f, 1.0f, 1.0f);
  engine::AnimationCurve sidewaysFrictionCurve = engine::AnimationCurve::Linear(0.0f, 0.0f, 1.0f, 1.0f);
  engine::AnimationCurve normalFrictionCurve = engine::AnimationCurve::Constant(0.0f, 1.0f, 1.0f);
  SlipDependenceMode slipDependence = SlipDependenceMode::sideways;
  float forwardSlipDependence = 2.0f;
  float sidewaysSlipDependence = 2.0f;

  // Tyre.
  float tireRadius = 0.35f;
  float rimRadius = 0.25f;
  float tireWidth = 0.25f;
  float rimWidth = 0.2f;
  /// Radius and circumference in use this step.
  float actualRadius = 0.35f;
  float circumference = 2.2f;
  /// 1 full, 0 flat.
  float tirePressure = 1.0f;
  bool popped = false;
  /// May be popped by a "Pop Tire" collider.
  bool canPop = true;
  /// -1: no leak; from 0 it counts the rolling of a leaking tyre up to the pop.
  float airLeakTime = -1.0f;
  /// Above 0 the wheel makes its own copy of the tyre material.
  float deformAmount = 0.0f;
  engine::MaterialPtr rimMat, tireMat;

  // Sounds.
  engine::Ref<engine::AudioSource> impactSnd;
  std::vector<engine::AudioClipPtr> tireHitClips;
  engine::AudioClipPtr rimHitClip, tireAirClip, tirePopClip;

  // Detaching.
  float detachForce = std::numeric_limits<float>::infinity();
  float mass = 0.05f;
  bool connected = true;
  bool generateHardCollider = true;
  /// "<name>'s Detached Wheel" with its "Detached Tire" and "Rim Collider", built on the
  /// first frame and shown when the wheel comes off.
  engine::Ref<engine::GameObject> detachedWheel;

  /// A shot tyre starts losing air.
  void Deflate();
  /// The wheel comes off the car as a loose wheel.
  void Detach();

  /// Steps 1-4 of the wheel: radius, drive inputs, the ground probe, the force point.
  /// Its suspension calls it at the start of its own step.
  void ProbeGround();

  /// Ground probes that went to the physics world (a car standing still on the static
  /// world reuses its last contact for a few steps instead).
  uint64_t groundCasts() const { return groundCasts_; }

  void Start() override;
  /// Drive, grip, tyre state and pose.
  void FixedUpdate() override;
  /// A loose wheel still waiting to come off goes with the car.
  void OnDestroy() override;

 private:
  void CastForGround();
  /// The last cast's hit for this ray when the car stands still and the static world
  /// around the ray is unchanged, moved onto the ray along the ground's plane; false when
  /// the ray must be cast.
  bool ReuseLastCast(const engine::Vector3& from, const engine::Vector3& dir, float length, int mask,
                     engine::RaycastHit& hit);
  void ClearContact();
  void ReadSurface(const engine::Collider& collider);
  /// Drive inputs into the RPM: the wheel's currentRPM and the feedback it sends back.
  void ApplyDrive();
  void ApplyFriction();
  void ApplyBurnoutSpin();
  void UpdateTire();
  /// Step 7: the wheel along its travel.
  void PlaceWheel();
  /// Step 12: steering, camber and toe, and the rim's spin.
  void OrientWheel();
  float EvaluateTorque(float t) const;
  void BuildDetachedWheel();
  void ApplyQualityMaterial();

  float travel_ = 0.0f;
  float spin_ = 0.0f;
  engine::Quaternion rimRest_ = engine::Quaternion::identity();
  // The pose last written, and what it was worked out from.
  bool wheelPosed_ = false, rimPosed_ = false;
  engine::Vector3 poseEuler_;
  float poseSpin_ = 0.0f;
  engine::Quaternion poseWheel_, poseRim_;
  bool shownPopped_ = false;

  // The last ground cast that went to the physics world and found the static world.
  engine::KeptRayHit keptCast_;
  uint64_t groundCasts_ = 0;
};

}  // namespace game
