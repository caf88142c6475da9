#pragma once
// A ragdoll joint: twist about the axis between two limits, swing about the other two
// axes within symmetric limits.

#include "engine/physics/joint.h"
#include "engine/physics/joint_settings.h"

namespace engine {

class CharacterJoint : public Joint {
 public:
  Vector3 swingAxis() const { return swingAxis_; }
  void SetSwingAxis(const Vector3& axis);
  SoftJointLimit lowTwistLimit() const { return lowTwist_; }
  void SetLowTwistLimit(SoftJointLimit limit);
  SoftJointLimit highTwistLimit() const { return highTwist_; }
  void SetHighTwistLimit(SoftJointLimit limit);
  SoftJointLimit swing1Limit() const { return swing1_; }
  void SetSwing1Limit(SoftJointLimit limit);
  SoftJointLimit swing2Limit() const { return swing2_; }
  void SetSwing2Limit(SoftJointLimit limit);

 protected:
  void Describe(JointDesc& desc) const override;
  Vector3 secondaryAxis() const override { return swingAxis_; }

 private:
  bool Accept(const SoftJointLimit& limit) const;
  Vector3 swingAxis_ = Vector3::up();
  SoftJointLimit lowTwist_{-20.0f};
  SoftJointLimit highTwist_{70.0f};
  SoftJointLimit swing1_{40.0f};
  SoftJointLimit swing2_{40.0f};
};

}  // namespace engine
