/*
 * Turns twist and swing limits in degrees into a six-axis joint description. The setters refuse
 * bad values and keep the old ones, and call Changed() after storing good ones; Describe locks the
 * linear motions and limits the three turns, with twist at index 0 and the swings at 1 and 2.
 */
#include "engine/physics/character_joint.h"

#include <cmath>

#include "engine/core/log.h"

namespace engine {

bool CharacterJoint::Accept(const SoftJointLimit& limit) const {
  if (std::isfinite(limit.limit) && limit.limit >= -180.0f && limit.limit <= 180.0f) return true;
  Log::Error("CharacterJoint limits must be finite degrees within -180..180");
  return false;
}

void CharacterJoint::SetSwingAxis(const Vector3& axis) {
  // Testing the normalized axis refuses whatever normalized() turns into zero, not just an exact
  // zero.
  if (!std::isfinite(axis.x) || !std::isfinite(axis.y) || !std::isfinite(axis.z) ||
      axis.normalized() == Vector3::zero()) {
    Log::Error("CharacterJoint swing axis must be finite and not zero");
    return;
  }
  swingAxis_ = axis;
  Changed();
}

void CharacterJoint::SetLowTwistLimit(SoftJointLimit limit) {
  if (!Accept(limit)) return;
  lowTwist_ = limit;
  Changed();
}

void CharacterJoint::SetHighTwistLimit(SoftJointLimit limit) {
  if (!Accept(limit)) return;
  highTwist_ = limit;
  Changed();
}

void CharacterJoint::SetSwing1Limit(SoftJointLimit limit) {
  if (!Accept(limit)) return;
  swing1_ = limit;
  Changed();
}

void CharacterJoint::SetSwing2Limit(SoftJointLimit limit) {
  if (!Accept(limit)) return;
  swing2_ = limit;
  Changed();
}

void CharacterJoint::Describe(JointDesc& desc) const {
  desc.kind = JointDesc::Kind::SixAxis;
  for (JointMotion& m : desc.linear) m = JointMotion::Locked;
  for (JointMotion& m : desc.angular) m = JointMotion::Limited;
  // The two limits may be given in either order: 70 and -20 still make a range of -20 to 70.
  desc.angularLow[0] = std::fmin(lowTwist_.limit, highTwist_.limit);
  desc.angularHigh[0] = std::fmax(lowTwist_.limit, highTwist_.limit);
  // The sign is ignored: 40 and -40 both give -40 to 40.
  desc.angularLow[1] = -std::fabs(swing1_.limit);
  desc.angularHigh[1] = std::fabs(swing1_.limit);
  desc.angularLow[2] = -std::fabs(swing2_.limit);
  desc.angularHigh[2] = std::fabs(swing2_.limit);
}

}  // namespace engine
