#pragma once
// Holds two bodies (or a body and the world) in their relative pose.

#include "engine/physics/joint.h"

namespace engine {

class FixedJoint : public Joint {
 protected:
  void Describe(JointDesc& desc) const override { desc.kind = JointDesc::Kind::Fixed; }
};

}  // namespace engine
