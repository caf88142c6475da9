#pragma once
// The character's physics ragdoll on its root object: the pose it starts from, its own
// follow camera, the copy of the held gun in its hand, the hidden character carried on
// the body, the forced stand-up and the electric shocks.

#include <vector>

#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/core/ref.h"
#include "engine/core/transform.h"
#include "engine/math/quaternion.h"
#include "engine/math/vector3.h"
#include "engine/physics/rigidbody.h"

namespace game {

class PlayerRagdoll : public engine::Component {
 public:
  /// Seconds a living character lies before it is stood up whatever the body does.
  static constexpr float kForceStandDelay = 15.0f;

  /// Every body under the ragdoll root in hierarchy order, taken when the object is
  /// created; the first is the root body.
  std::vector<engine::Ref<engine::Rigidbody>> bodies;
  /// Each body's local position and rotation when the object was created.
  std::vector<engine::Vector3> postions;
  std::vector<engine::Quaternion> rots;
  /// The ragdoll's own camera; on only while the ragdoll is shown.
  engine::Ref<engine::Transform> cam;
  /// The selfie-camera prop in the ragdoll's hand.
  engine::Ref<engine::GameObject> HandyCam;
  /// The hand copies of the guns, by gun id.
  std::vector<engine::Ref<engine::GameObject>> weapons;
  /// Impulse scale of the electric shocks.
  float shockForce = 10.0f;

  /// Collects the bodies and their pose.
  void Awake() override;
  /// Shown: the camera behind the body, the held gun (or the selfie camera) in the hand,
  /// and, for a living character, the forced stand-up.
  void OnEnable() override;
  /// Hidden: camera and hand copy off, forced stand-up cancelled, the pose put back.
  void OnDisable() override;
  /// The camera follows the body and the hidden character is carried along.
  void FixedUpdate() override;

  /// One random jolt of the root body, then again 0.1 s later until "GetShocks" is
  /// cancelled by name.
  void GetShocks();
  /// Scheduled by name: the character stands up where the body lies.
  void ForceStand();
  /// Stops every body and puts it back in its stored pose.
  void ResetRagdoll();

  const engine::MethodTable& Methods() const override;

 private:
  engine::Rigidbody* RootBody() const;

  /// The hand copy shown now; hidden with the ragdoll even if the gun changed meanwhile.
  engine::Ref<engine::GameObject> shownCopy_;
};

}  // namespace game
