#pragma once
// The link passed along a drivetrain from the engine through the gearbox to a driven
// suspension: the RPM and torque asked for going down, the RPM felt coming back.

#include "engine/core/component.h"
#include "engine/math/animation_curve.h"

namespace game {

class DriveForce : public engine::Component {
 public:
  float rpm = 0.0f;
  float torque = 0.0f;
  /// The engine's torque curve, carried along for the gearbox.
  engine::AnimationCurve curve;
  /// The RPM the far end turns at.
  float feedbackRPM = 0.0f;
  /// Whether the driven end takes drive (a gearbox feeds active outputs only).
  bool active = true;

  /// Takes the RPM, torque and curve of `from`.
  void SetDrive(const DriveForce& from);
  /// The same with the torque scaled by `factor`.
  void SetDrive(const DriveForce& from, float factor);
};

}  // namespace game
