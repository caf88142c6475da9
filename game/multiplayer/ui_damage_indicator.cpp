/*
 * Places a damage number at the screen projection of a hit, then lets it rise until its time is
 * up. The entries form a ring with i as cursor: ShowDealtDamageInUI starts an entry and records
 * its end in endsAt_, and Update moves the active ones and deactivates those that are done.
 * Positions are set afresh on each start, so the rise of one use does not carry into the next.
 */
#include "game/multiplayer/ui_damage_indicator.h"

#include <cmath>
#include <string>

#include "engine/core/time.h"
#include "engine/render/camera.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/rect_transform_utility.h"
#include "engine/ui/text.h"

namespace game {

namespace {

// The text sits two levels down; a missing level gives null and the caller leaves the label
// unchanged.
engine::Text* TextOf(engine::GameObject& entry) {
  engine::Transform* frame = entry.transform()->childCount() > 0 ? entry.transform()->GetChild(0) : nullptr;
  engine::Transform* label = frame != nullptr && frame->childCount() > 0 ? frame->GetChild(0) : nullptr;
  return label != nullptr ? label->gameObject()->GetComponent<engine::Text>() : nullptr;
}

}  // namespace

bool UI_DamageIndicator::IsPlaying(size_t k) const {
  if (k >= damageText.size() || !damageText[k] || !damageText[k]->activeSelf()) return false;
  return k < endsAt_.size() && engine::Time::time() < endsAt_[k];
}

void UI_DamageIndicator::ShowDealtDamageInUI(int32_t amount, const engine::Vector3& hitPos) {
  if (damageText.empty()) return;
  // The cursor is a public field and the list may shrink, so an index out of range restarts at 0.
  if (i < 0 || static_cast<size_t>(i) >= damageText.size()) i = 0;
  const size_t k = static_cast<size_t>(i);
  engine::GameObject* entry = damageText[k].get();
  // The cursor stays put when a number is dropped, so the next hit tries this same entry again.
  if (entry == nullptr || IsPlaying(k)) return;
  const engine::Camera* cam = engine::Camera::main();
  if (cam == nullptr) return;
  const engine::Vector3 screen = cam->WorldToScreenPoint(hitPos);
  // Behind the camera the projection mirrors the point: no number rather than a wrong one.
  if (!std::isfinite(screen.x) || !std::isfinite(screen.y) || !(screen.z > 0.0f)) return;
  engine::Transform* parent = entry->transform()->parent();
  engine::Vector2 local(screen.x, screen.y);
  // The number lives in the canvas's units, not in screen pixels.
  if (parent != nullptr &&
      !engine::RectTransformUtility::ScreenPointToLocalPointInRectangle(engine::RectTransform::Of(parent->gameObject()),
                                                                        {screen.x, screen.y}, local)) {
    return;
  }
  // The point is in the parent's frame (from its pivot), whatever the entry's anchors.
  entry->transform()->SetLocalPosition({local.x, local.y, 0.0f});
  if (engine::Text* text = TextOf(*entry)) text->SetText("-" + std::to_string(amount));
  entry->SetActive(true);
  // Sized on first use and whenever the list has grown; the added zeros count as already ended.
  if (endsAt_.size() < damageText.size()) endsAt_.resize(damageText.size(), 0.0f);
  endsAt_[k] = engine::Time::time() + playSeconds;
  // With four entries, k = 3 gives (3 + 1) % 4 = 0.
  i = static_cast<int32_t>((k + 1) % damageText.size());
}

void UI_DamageIndicator::Update() {
  const float now = engine::Time::time();
  const float dt = engine::Time::deltaTime();
  // Entries without a recorded end time are left alone.
  for (size_t k = 0; k < damageText.size() && k < endsAt_.size(); ++k) {
    engine::GameObject* entry = damageText[k].get();
    if (entry == nullptr || !entry->activeSelf()) continue;
    if (now >= endsAt_[k]) {
      entry->SetActive(false);
      continue;
    }
    // Guards the division. With the defaults the speed is 60 / 0.8 = 75 units per second, so a
    // 0.02 s frame adds 1.5.
    if (playSeconds > 0.0f) {
      engine::Transform* t = entry->transform();
      t->SetLocalPosition(t->localPosition() + engine::Vector3(0.0f, rise * dt / playSeconds, 0.0f));
    }
  }
}

}  // namespace game
