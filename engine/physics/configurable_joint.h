/*
 * Holds a motion mode for each of six axes, the limits that go with them and a second frame axis.
 * The per-axis setters all end in SetLinear or SetAngular with 0, 1 or 2 for x, y or z. Modes and
 * limits are stored independently, so they can be set in any order, and Describe passes both on
 * whether or not an axis is limited.
 */
#pragma once
// A joint whose six axes are each locked, limited or free (trailer hitches and other
// custom links).

#include "engine/physics/joint.h"
#include "engine/physics/joint_settings.h"

namespace engine {

class ConfigurableJoint : public Joint {
 public:
  Vector3 secondaryAxisSetting() const { return secondary_; }
  void SetSecondaryAxis(const Vector3& axis);
  JointMotion xMotion() const { return linear_[0]; }
  JointMotion yMotion() const { return linear_[1]; }
  JointMotion zMotion() const { return linear_[2]; }
  void SetXMotion(JointMotion m) { SetLinear(0, m); }
  void SetYMotion(JointMotion m) { SetLinear(1, m); }
  void SetZMotion(JointMotion m) { SetLinear(2, m); }
  JointMotion angularXMotion() const { return angular_[0]; }
  JointMotion angularYMotion() const { return angular_[1]; }
  JointMotion angularZMotion() const { return angular_[2]; }
  void SetAngularXMotion(JointMotion m) { SetAngular(0, m); }
  void SetAngularYMotion(JointMotion m) { SetAngular(1, m); }
  void SetAngularZMotion(JointMotion m) { SetAngular(2, m); }
  /// Distance the limited linear axes may travel from the anchor, metres.
  SoftJointLimit linearLimit() const { return linearLimit_; }
  void SetLinearLimit(SoftJointLimit limit);
  SoftJointLimit lowAngularXLimit() const { return lowX_; }
  // May be negative and may lie above the high limit, since Describe sorts the pair.
  void SetLowAngularXLimit(SoftJointLimit limit);
  SoftJointLimit highAngularXLimit() const { return highX_; }
  void SetHighAngularXLimit(SoftJointLimit limit);
  /// Symmetric limits about y and z, degrees.
  SoftJointLimit angularYLimit() const { return limitY_; }
  void SetAngularYLimit(SoftJointLimit limit);
  SoftJointLimit angularZLimit() const { return limitZ_; }
  void SetAngularZLimit(SoftJointLimit limit);

 protected:
  void Describe(JointDesc& desc) const override;
  // Replaces the base's choice of up or forward, so BuildDesc uses the stored axis for the y of
  // the joint frame.
  Vector3 secondaryAxis() const override { return secondary_; }

 private:
  // The index goes into the array unchecked, so callers must pass 0 to 2.
  void SetLinear(int axis, JointMotion motion);
  void SetAngular(int axis, JointMotion motion);
  bool Accept(const SoftJointLimit& limit, bool angle) const;
  Vector3 secondary_ = Vector3::up();
  // Describe copies all six modes, so these Free defaults replace the Locked ones of JointDesc.
  JointMotion linear_[3] = {JointMotion::Free, JointMotion::Free, JointMotion::Free};
  JointMotion angular_[3] = {JointMotion::Free, JointMotion::Free, JointMotion::Free};
  SoftJointLimit linearLimit_;
  SoftJointLimit lowX_;
  SoftJointLimit highX_;
  SoftJointLimit limitY_;
  SoftJointLimit limitZ_;
};

}  // namespace engine
