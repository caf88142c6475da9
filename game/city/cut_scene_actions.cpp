/*
 * Moves the extras of a cut scene and restores the scene each time it is enabled. Awake records
 * where each extra stands, and OnEnable uses that record to undo the walking of an earlier
 * showing. Between StartActing and the next enabling, Update pushes the extras forward each frame.
 */
#include "game/city/cut_scene_actions.h"

#include "engine/anim/animator.h"
#include "engine/core/random.h"
#include "engine/core/time.h"
#include "engine/input/input.h"
#include "game/city/mission_control.h"

namespace game {

void CutSceneActions::Awake() {
  rest_.clear();
  for (const CSGonk& extra : cSGonks) {
    const engine::Transform* root = extra.root.get();
    // An extra without a root still gets an entry, so that rest_[i] keeps belonging to cSGonks[i].
    rest_.push_back(root != nullptr ? root->localPosition() : engine::Vector3::zero());
  }
}

void CutSceneActions::OnEnable() {
  startActing = false;
  for (size_t i = 0; i < cSGonks.size() && i < rest_.size(); ++i) {
    if (engine::Transform* root = cSGonks[i].root.get()) root->SetLocalPosition(rest_[i]);
  }
  if (auto* animator = GetComponent<engine::Animator>()) {
    // Assigning the same controller again makes the animator start over from its entry state.
    const engine::AnimatorControllerPtr controller = animator->runtimeAnimatorController();
    if (controller) animator->SetRuntimeAnimatorController(controller);
  }
}

void CutSceneActions::Update() {
  if (!startActing) return;
  const float dt = engine::Time::deltaTime();
  for (const CSGonk& extra : cSGonks) {
    engine::Transform* root = extra.root.get();
    if (root == nullptr) continue;
    // Each extra walks along its own facing: speed 2 over a 0.02 s frame moves it 0.04.
    root->SetPosition(root->position() + root->forward() * (extra.speed * dt));
    if (auto* animator = root->gameObject()->GetComponentInChildren<engine::Animator>()) animator->SetFloat("fwd", extra.speed);
  }
  if (engine::Input::GetKeyDown(engine::KeyCode::Space) && !cSGonks.empty()) {
    // The upper bound is exclusive, so three extras give 0, 1 or 2; the check for an empty list
    // keeps the index valid.
    const int pick = engine::Random::Range(0, static_cast<int>(cSGonks.size()));
    engine::Transform* root = cSGonks[static_cast<size_t>(pick)].root.get();
    auto* animator = root != nullptr ? root->gameObject()->GetComponentInChildren<engine::Animator>() : nullptr;
    if (animator != nullptr) animator->SetTrigger("ShootR");
  }
}

void CutSceneActions::StartActing() { startActing = true; }

void CutSceneActions::EndCutScene() {
  if (MissionControl* story = MissionControl::Control()) story->EndCutScene();
}

const engine::MethodTable& CutSceneActions::Methods() const {
  static const engine::MethodTable table = engine::MethodTable::Of<CutSceneActions>(
      "CutSceneActions",
      {{"StartActing", &CutSceneActions::StartActing}, {"EndCutScene", &CutSceneActions::EndCutScene}});
  return table;
}

}  // namespace game
