#pragma once
// The character's physics ragdoll on its root object. Only the members the built systems
// use so far: the bodies and the electric shocks.

#include <vector>

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/physics/rigidbody.h"

namespace game {

class PlayerRagdoll : public engine::Component {
 public:
  /// Every body under the ragdoll root in hierarchy order, taken when the object is
  /// created; the first is the root body.
  std::vector<engine::Ref<engine::Rigidbody>> bodies;
  /// Impulse scale of the electric shocks.
  float shockForce = 10.0f;

  void Awake() override;

  /// One random jolt of the root body, then again 0.1 s later until "GetShocks" is
  /// cancelled by name.
  void GetShocks();

  const engine::MethodTable& Methods() const override;
};

}  // namespace game
