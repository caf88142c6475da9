/*
 * Poses and dresses the character model for selfies and steers the camera's focus. Each frame,
 * LateUpdate turns the bones and moves a helper point toward a target position. While depth of
 * field is on, a repeating UpdateDOF chooses between the head and that helper point and sets the
 * target. Splitting the two keeps the choice at ten times a second while the movement stays
 * smooth.
 */
#include "game/services/selfie.h"

#include <cmath>

#include "engine/core/random.h"
#include "engine/core/time.h"
#include "engine/input/input.h"
#include "engine/render/camera.h"
#include "game/core/game_manager.h"
#include "game/core/progress_manager.h"
#include "game/weapons/grabber.h"

namespace game {

namespace {

using Items = std::vector<engine::Ref<engine::GameObject>>;

// Ignores -1, an index past the end and a destroyed item, so callers can pass "none" without
// checking.
void Show(const Items& items, int32_t index, bool show) {
  if (index < 0 || static_cast<size_t>(index) >= items.size()) return;
  if (engine::GameObject* item = items[static_cast<size_t>(index)].get()) item->SetActive(show);
}

/// A random item, or -1 for an empty list.
int32_t RandomIndex(const Items& items) {
  return items.empty() ? -1 : engine::Random::Range(0, static_cast<int>(items.size()));
}

/// The selfie camera looks back at the character (read back from a rotation: 0.01 degrees).
bool FacingCharacter() {
  const GameManager* hub = GameManager::Instance();
  const PlayerController* character = hub != nullptr ? hub->player.get() : nullptr;
  const engine::Camera* cam = character != nullptr ? character->selfieCam.get() : nullptr;
  if (cam == nullptr) return false;
  // The remainder folds full turns away: 180 and -180 degrees both give 0 and count as facing,
  // while 0 gives a difference of 180 and does not.
  return std::fabs(std::remainder(cam->transform()->localEulerAngles().y - 180.0f, 360.0f)) < 0.01f;
}

}  // namespace

void Selfie::Start() {
  anim = GetComponent<engine::Animator>();
  // The focus target starts at the point's own position, so nothing drifts until UpdateDOF sets
  // another target.
  focusPoint_ = engine::GameObject::Create("_FP")->transform();
  focusTarPos = focusPoint_->position();
}

void Selfie::LateUpdate() {
  if (engine::Transform* h = head.get()) {
    if (const engine::Transform* t = headTargetCam.get()) h->LookAt(*t);
  }
  if (engine::Transform* arm = rightArm.get()) {
    if (const engine::Transform* t = handTarget.get()) {
      arm->LookAt(*t);
      // The quarter turn has to follow LookAt, which sets the rotation afresh and would otherwise
      // discard it.
      arm->Rotate(engine::Vector3(90.0f, 0.0f, 0.0f));
    }
  }
  if (engine::Animator* animator = anim.get()) animator->SetFloat("walk", engine::Input::GetAxis("Vertical"));
  engine::DepthOfField* effect = dof.get();
  engine::Transform* point = focusPoint_.get();
  if (effect != nullptr && effect->enabled() && point != nullptr) {
    // Covers a share of the remaining distance each frame: at 60 frames a second, 6/60 or a tenth,
    // so the focus moves fast at first and then eases in.
    point->SetPosition(engine::Vector3::Lerp(point->position(), focusTarPos, engine::Time::deltaTime() * 6.0f));
  }
}

void Selfie::RondomiseLook() {
  // The order must match the slots of `wearIds`. Those start at 0, so the first call hides the
  // first item of each list, which the scene may have left visible.
  const Items* kinds[] = {&headwear, &moustache, &beard, &eyewear, &costumes};
  for (size_t i = 0; i < wearIds.size(); ++i) Show(*kinds[i], wearIds[i], false);
  const ProgressManager* progress = ProgressManager::Instance();
  const int32_t character = progress != nullptr ? progress->selectedCharacter : 0;
  // A character without its own headwear wears none.
  wearIds[0] = character >= 0 && static_cast<size_t>(character) < headwear.size() ? character : -1;
  wearIds[1] = RandomIndex(moustache);
  wearIds[2] = RandomIndex(beard);
  wearIds[3] = RandomIndex(eyewear);
  // No costume is ever picked; the loop below stops before this slot, while the hiding loop above
  // includes it.
  wearIds[4] = -1;
  for (size_t i = 0; i < 4; ++i) Show(*kinds[i], wearIds[i], true);
}

bool Selfie::SwitchAperture() {
  engine::DepthOfField* effect = dof.get();
  if (effect == nullptr) return false;
  const bool on = !effect->enabled();
  effect->SetEnabled(on);
  if (on) {
    // The tick is needed because the camera can turn and the object in view can change while the
    // effect is on.
    InvokeRepeating("UpdateDOF", 0.1f, 0.1f);
  } else {
    CancelInvoke("UpdateDOF");
  }
  return on;
}

void Selfie::UpdateDOF() {
  engine::DepthOfField* effect = dof.get();
  if (effect == nullptr) return;
  if (FacingCharacter()) {
    effect->focalTransform = head;
    return;
  }
  effect->focalTransform = focusPoint_;
  const GameManager* hub = GameManager::Instance();
  const PlayerController* character = hub != nullptr ? hub->player.get() : nullptr;
  const Grabber* grabber = character != nullptr ? character->gb.get() : nullptr;
  // An object the grabber reports wins; otherwise the target lies 15 units straight ahead of the
  // model.
  if (const engine::GameObject* seen = grabber != nullptr ? grabber->GetObjecttoFocus() : nullptr) {
    focusTarPos = seen->transform()->position();
  } else {
    focusTarPos = transform()->position() + transform()->forward() * kFreeFocusDistance;
  }
}

// Links the text "UpdateDOF" to the method; the name here must match the one given to
// InvokeRepeating and CancelInvoke.
const engine::MethodTable& Selfie::Methods() const {
  static const engine::MethodTable table =
      engine::MethodTable::Of<Selfie>("Selfie", {{"UpdateDOF", &Selfie::UpdateDOF}});
  return table;
}

}  // namespace game
