#pragma once
// Puts the driver model's hands on the wheel: the right hand follows its target every
// frame, and both hands and the look go to their targets on each inverse-kinematics pass.

#include "engine/anim/animator.h"
#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/core/transform.h"

namespace game {

class CarHandIK : public engine::Component {
 public:
  engine::Ref<engine::Animator> manAnim;
  /// Hand targets on the wheel.
  engine::Ref<engine::Transform> rHandPos, lHandPos;
  /// Moved onto the right-hand target.
  engine::Ref<engine::Transform> rHand;

  void Awake() override;
  void Update() override;
  void OnAnimatorIK(int layerIndex) override;

 private:
  void PlaceRightHand();
};

}  // namespace game
