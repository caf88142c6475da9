#pragma once
// Sits on an animated character model and hooks its animator's inverse-kinematics pass;
// the pass only writes a log line.

#include "engine/anim/animator.h"
#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/core/ref.h"
#include "engine/core/transform.h"

namespace game {

class IKHandler : public engine::Component {
 public:
  /// Scene-set; never read.
  bool ikActive = false;
  engine::Ref<engine::Transform> rightHandObj;
  engine::Ref<engine::Transform> lookObj;

  /// Takes the animator on the same object.
  void Start() override;
  /// Logs "ik" on every inverse-kinematics pass.
  void OnAnimatorIK(int layerIndex) override;

  engine::Animator* animator() const { return animator_.get(); }

 private:
  engine::Ref<engine::Animator> animator_;
};

}  // namespace game
