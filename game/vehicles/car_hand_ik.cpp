/*
 * Pins a driver's hands to target transforms. Update and the animator's IK pass both copy the
 * right target's pose straight onto the hand transform, while the pass also sets full-weight IK
 * goals and turns the look toward the right-hand target.
 */
#include "game/vehicles/car_hand_ik.h"

#include "engine/core/log.h"

namespace game {

void CarHandIK::Awake() {
  // An animator assigned beforehand is kept; the lookup only fills a gap.
  if (!manAnim) manAnim = GetComponent<engine::Animator>();
}

void CarHandIK::PlaceRightHand() {
  engine::Transform* hand = rHand.get();
  const engine::Transform* target = rHandPos.get();
  if (hand != nullptr && target != nullptr) hand->SetPositionAndRotation(target->position(), target->rotation());
}

void CarHandIK::Update() { PlaceRightHand(); }

void CarHandIK::OnAnimatorIK(int) {
  engine::Animator* anim = manAnim.get();
  const engine::Transform* right = rHandPos.get();
  if (anim == nullptr) return;
  anim->SetLookAtWeight(1.0f);
  if (right != nullptr) anim->SetLookAtPosition(right->position());
  engine::Log::Info("pininini");
  if (right != nullptr) {
    anim->SetIKPositionWeight(engine::AvatarIKGoal::RightHand, 1.0f);
    anim->SetIKPosition(engine::AvatarIKGoal::RightHand, right->position());
    // The left hand gets a goal only when both targets are set.
    if (const engine::Transform* left = lHandPos.get()) {
      anim->SetIKPositionWeight(engine::AvatarIKGoal::LeftHand, 1.0f);
      anim->SetIKPosition(engine::AvatarIKGoal::LeftHand, left->position());
    }
    engine::Log::Info("Mininini");
  }
  PlaceRightHand();
}

}  // namespace game
