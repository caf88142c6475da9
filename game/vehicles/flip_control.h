#pragma once
// Air control of a car: flip torque from the pitch, yaw and roll inputs, braking an
// unwanted spin, turning the car back upright and diving the nose along its flight.

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/math/quaternion.h"
#include "engine/math/vector3.h"
#include "engine/physics/rigidbody.h"
#include "game/vehicles/vehicle_step_order.h"

namespace game {

class VehicleParent;

class FlipControl : public engine::Component {
 public:
  static constexpr int kExecutionOrder = vehicle_order::kAssist + 1;

  /// Flip torque per input axis (x pitch, y yaw, z roll); zero for none.
  engine::Vector3 flipPower;
  /// The inputs spin the car freely instead of steering its spin.
  bool freeSpinFlip = false;
  /// Brake a spin no input asks for.
  bool stopFlip = true;
  /// How strongly the car rights itself in the air.
  engine::Vector3 rotationCorrection;
  /// The correction the scene set, stored on the first frame.
  engine::Vector3 rotCorrectionIni;
  /// Looking along the flight, the world's up as up.
  engine::Quaternion velDir;
  /// Length of the ray that finds the ground to land on; 0 for none.
  float groundCheckDistance = 100.0f;
  /// Least dot of a landing surface's normal with the world's up.
  float groundSteepnessLimit = 0.5f;
  float diveFactor = 0.0f;
  bool disableDuringCrash = false;

  void Awake() override { rotCorrectionIni = rotationCorrection; }
  void Start() override;
  void FixedUpdate() override;
  /// The correction back to the scene's value, or off.
  void EnabeRC(bool enable) { rotationCorrection = enable ? rotCorrectionIni : engine::Vector3::zero(); }

 private:
  void ApplyFlip(VehicleParent& vp, engine::Rigidbody& body);
  void ApplyStopFlip(VehicleParent& vp, engine::Rigidbody& body);
  void ApplyRotationCorrection(VehicleParent& vp, engine::Rigidbody& body);
  void Dive(VehicleParent& vp, engine::Rigidbody& body);

  engine::Ref<VehicleParent> vp_;
};

}  // namespace game
