#pragma once
// A hover point of the hover car: it probes the ground below, floats the body at its
// height, and drives, brakes and steers where a wheel would.

#include <limits>

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/core/transform.h"
#include "engine/math/animation_curve.h"
#include "engine/math/vector3.h"
#include "game/vehicles/hover_contact.h"
#include "game/vehicles/vehicle_step_order.h"

namespace game {

class VehicleParent;

class HoverWheel : public engine::Component {
 public:
  static constexpr int kExecutionOrder = vehicle_order::kWheel;

  /// Probe for the ground this step (switched by the check groups).
  bool getContact = true;
  bool grounded = false;
  HoverContact contactPoint;
  /// Height of the point above the ground it holds.
  float hoverDistance = 0.0f;
  /// Below this height the float pushes harder.
  float bufferDistance = 0.0f;
  /// The point's up, along which it floats.
  engine::Vector3 upDir = engine::Vector3::up();
  bool doFloat = false;
  float floatForce = 1.0f;
  float bufferFloatForce = 2.0f;
  engine::AnimationCurve floatForceCurve = engine::AnimationCurve::Linear(0, 0, 1, 1);
  float floatExponent = 1.0f;
  float floatDampening = 0.0f;
  /// 0 at the ground, 1 at the hover height or without ground.
  float compression = 1.0f;
  float targetSpeed = 0.0f;
  float targetForce = 0.0f;
  float flippedSideFactor = 1.0f;
  float brakeForce = 1.0f;
  float ebrakeForce = 2.0f;
  /// Steering demand set by HoverSteer.
  float steerRate = 0.0f;
  float steerFactor = 1.0f;
  float sideFriction = 0.0f;
  engine::Ref<engine::Transform> visualWheel;
  float visualTiltRate = 10.0f;
  float visualTiltAmount = 0.5f;
  float detachForce = std::numeric_limits<float>::infinity();
  float mass = 0.05f;
  bool connected = true;
  bool canDetach = false;

  /// Probes the ground below the point (the nearest hit that is not the vehicle's own).
  void GetWheelContact();

  void Start() override;
  void FixedUpdate() override;

 private:
  engine::Ref<VehicleParent> vp_;
};

}  // namespace game
