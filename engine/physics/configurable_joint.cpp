/*
 * Checks and stores the settings of a six-axis joint, then copies them into a JointDesc. The
 * public limit and axis setters refuse bad input before they touch a field, so the old setting
 * stays and the joint is not marked dirty. An accepted value ends in Changed(), and Describe picks
 * it up when BuildDesc next runs.
 */
#include "engine/physics/configurable_joint.h"

#include <cmath>

#include "engine/core/log.h"

namespace engine {

// Infinity and NaN fail for both kinds. An angle may run from -180 to 180, so -30 passes, while a
// distance must be at least 0.
bool ConfigurableJoint::Accept(const SoftJointLimit& limit, bool angle) const {
  const bool ok = std::isfinite(limit.limit) && (angle ? std::fabs(limit.limit) <= 180.0f : limit.limit >= 0.0f);
  if (!ok) Log::Error("ConfigurableJoint limit out of range");
  return ok;
}

void ConfigurableJoint::SetSecondaryAxis(const Vector3& axis) {
  if (!std::isfinite(axis.x) || !std::isfinite(axis.y) || !std::isfinite(axis.z) ||
      axis.normalized() == Vector3::zero()) {
    Log::Error("ConfigurableJoint secondary axis must be finite and not zero");
    return;
  }
  secondary_ = axis;
  Changed();
}

void ConfigurableJoint::SetLinear(int axis, JointMotion motion) {
  linear_[axis] = motion;
  Changed();
}

void ConfigurableJoint::SetAngular(int axis, JointMotion motion) {
  angular_[axis] = motion;
  Changed();
}

void ConfigurableJoint::SetLinearLimit(SoftJointLimit limit) {
  if (!Accept(limit, false)) return;
  linearLimit_ = limit;
  Changed();
}

void ConfigurableJoint::SetLowAngularXLimit(SoftJointLimit limit) {
  if (!Accept(limit, true)) return;
  lowX_ = limit;
  Changed();
}

void ConfigurableJoint::SetHighAngularXLimit(SoftJointLimit limit) {
  if (!Accept(limit, true)) return;
  highX_ = limit;
  Changed();
}

void ConfigurableJoint::SetAngularYLimit(SoftJointLimit limit) {
  if (!Accept(limit, true)) return;
  limitY_ = limit;
  Changed();
}

void ConfigurableJoint::SetAngularZLimit(SoftJointLimit limit) {
  if (!Accept(limit, true)) return;
  limitZ_ = limit;
  Changed();
}

void ConfigurableJoint::Describe(JointDesc& desc) const {
  desc.kind = JointDesc::Kind::SixAxis;
  for (int i = 0; i < 3; ++i) {
    desc.linear[i] = linear_[i];
    desc.angular[i] = angular_[i];
  }
  desc.linearLimit = linearLimit_.limit;
  // Sorting here lets the two x limits be set in either order: low 40 with high -10 gives -10 to
  // 40.
  desc.angularLow[0] = std::fmin(lowX_.limit, highX_.limit);
  desc.angularHigh[0] = std::fmax(lowX_.limit, highX_.limit);
  // One stored value becomes a range around zero: 30 or -30 both give -30 to 30.
  desc.angularLow[1] = -std::fabs(limitY_.limit);
  desc.angularHigh[1] = std::fabs(limitY_.limit);
  desc.angularLow[2] = -std::fabs(limitZ_.limit);
  desc.angularHigh[2] = std::fabs(limitZ_.limit);
}

}  // namespace engine
