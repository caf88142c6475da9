#pragma once
// The character model the selfie camera films: head toward the camera, the right arm
// holding the phone, walking with the joystick, a random look, and the camera's
// depth-of-field focus.

#include <array>
#include <cstdint>
#include <vector>

#include "engine/anim/animator.h"
#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/core/ref.h"
#include "engine/core/transform.h"
#include "engine/math/vector3.h"
#include "engine/render/depth_of_field.h"

namespace game {

class Selfie : public engine::Component {
 public:
  /// Metres ahead of the model the focus drifts to with nothing to focus on.
  static constexpr float kFreeFocusDistance = 15.0f;

  /// Bones and the points they turn to, set in the scene.
  engine::Ref<engine::Transform> rightArm, head, handTarget, headTargetCam;
  // The look items, set in the scene.
  std::vector<engine::Ref<engine::GameObject>> headwear, moustache, beard, eyewear, costumes;
  /// The selfie camera's depth of field.
  engine::Ref<engine::DepthOfField> dof;

  /// Takes the animator and makes the focus point.
  void Start() override;
  /// The pose after the animations, and the focus point's drift.
  void LateUpdate() override;

  /// Hides what is worn, puts on the current character's headwear and a random
  /// moustache, beard and eyewear; a category without the item is skipped.
  void RondomiseLook();
  /// Depth of field on or off; the answer is whether it is now on.
  bool SwitchAperture();

  /// The shown item of headwear, moustache, beard, eyewear and costume (-1: none).
  const std::array<int32_t, 5>& worn() const { return wearIds; }
  /// The point the focus follows without a head to focus on.
  engine::Transform* focusPoint() const { return focusPoint_.get(); }
  const engine::MethodTable& Methods() const override;

 private:
  void UpdateDOF();

  engine::Ref<engine::Animator> anim;
  std::array<int32_t, 5> wearIds{};
  engine::Ref<engine::Transform> focusPoint_;
  engine::Vector3 focusTarPos;
};

}  // namespace game
