#pragma once
// Lets a body turn about one axis, with optional angle limits and a motor (doors, the
// parts of a vehicle that swing).

#include "engine/physics/joint.h"
#include "engine/physics/joint_settings.h"

namespace engine {

class HingeJoint : public Joint {
 public:
  bool useLimits() const { return useLimits_; }
  void SetUseLimits(bool use);
  JointLimits limits() const { return limits_; }
  /// Degrees, min at most max; reversed pairs are swapped.
  void SetLimits(const JointLimits& limits);
  bool useMotor() const { return useMotor_; }
  void SetUseMotor(bool use);
  JointMotor motor() const { return motor_; }
  void SetMotor(const JointMotor& motor);

 protected:
  void Describe(JointDesc& desc) const override;

 private:
  bool useLimits_ = false;
  JointLimits limits_;
  bool useMotor_ = false;
  JointMotor motor_;
};

}  // namespace engine
