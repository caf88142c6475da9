/*
 * Checks and stores the limits and motor of a hinge and copies them into the JointDesc. The use
 * flags are kept apart from the values, so either can be set first, and switching one off loses no
 * values.
 */
#include "engine/physics/hinge_joint.h"

#include <algorithm>
#include <cmath>

#include "engine/core/log.h"

namespace engine {

void HingeJoint::SetUseLimits(bool use) {
  useLimits_ = use;
  Changed();
}

void HingeJoint::SetLimits(const JointLimits& limits) {
  if (!std::isfinite(limits.min) || !std::isfinite(limits.max)) {
    Log::Error("HingeJoint limits must be finite");
    return;
  }
  // A reversed pair is sorted: min 90 and max -45 are stored as -45 and 90.
  limits_ = {std::min(limits.min, limits.max), std::max(limits.min, limits.max)};
  Changed();
}

void HingeJoint::SetUseMotor(bool use) {
  useMotor_ = use;
  Changed();
}

void HingeJoint::SetMotor(const JointMotor& motor) {
  // The target velocity may be negative; only the force may not.
  if (!std::isfinite(motor.targetVelocity) || !std::isfinite(motor.force) || motor.force < 0.0f) {
    Log::Error("HingeJoint motor must be finite with a force of at least 0");
    return;
  }
  motor_ = motor;
  Changed();
}

void HingeJoint::Describe(JointDesc& desc) const {
  desc.kind = JointDesc::Kind::Hinge;
  desc.useLimits = useLimits_;
  desc.minAngle = limits_.min;
  desc.maxAngle = limits_.max;
  desc.useMotor = useMotor_;
  desc.motorTargetVelocity = motor_.targetVelocity;
  desc.motorForce = motor_.force;
}

}  // namespace engine
