#pragma once
// A body part that can come loose on a hinge and later fall off (a bumper, a door).

#include <limits>

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/math/vector3.h"
#include "engine/physics/hinge_joint.h"
#include "engine/physics/rigidbody.h"

namespace game {

class DetachablePart : public engine::Component {
 public:
  /// Damage above which it swings loose on a hinge; below 0 it never does.
  float looseForce = -1.0f;
  /// Damage above which it falls off.
  float breakForce = std::numeric_limits<float>::infinity();
  /// Mass of the part once it has a body of its own.
  float mass = 0.1f;
  /// Hinge axis in the part's frame.
  engine::Vector3 hingeAxis = engine::Vector3::right();
  /// Hanging on its hinge.
  bool loose = false;
  /// Off the vehicle.
  bool detached = false;
  /// The vehicle's body, taken on the first frame.
  engine::Ref<engine::Rigidbody> vehicleBody;
  engine::Ref<engine::HingeJoint> hinge;
  engine::Ref<engine::Rigidbody> body;

  void Start() override;
  /// Comes loose on a hinge (`makeJoint`) or falls off.
  void Detach(bool makeJoint);
  /// Attached to the vehicle without a hinge.
  bool attached() const { return !loose && !detached; }
};

}  // namespace game
