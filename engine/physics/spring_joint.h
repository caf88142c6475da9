#pragma once
// Pulls the anchor towards the connected anchor once their distance leaves
// [minDistance, maxDistance] (grabbing held props, dangling loads).

#include "engine/physics/joint.h"

namespace engine {

class SpringJoint : public Joint {
 public:
  float spring() const { return spring_; }
  /// Finite and not negative, else refused with a log line (as are the others).
  void SetSpring(float spring);
  float damper() const { return damper_; }
  void SetDamper(float damper);
  float minDistance() const { return minDistance_; }
  void SetMinDistance(float distance);
  float maxDistance() const { return maxDistance_; }
  void SetMaxDistance(float distance);

  void PreStep(float dt) override;

 protected:
  void Describe(JointDesc& desc) const override { desc.kind = JointDesc::Kind::None; }

 private:
  bool Accept(float value, const char* what) const;
  float spring_ = 10.0f;
  float damper_ = 0.2f;
  float minDistance_ = 0.0f;
  float maxDistance_ = 0.0f;
};

}  // namespace engine
