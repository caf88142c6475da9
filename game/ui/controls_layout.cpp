/*
 * Keeps the player's arrangement of on-screen controls in PlayerPrefs, under keys numbered by each
 * control's index in the list. Save writes the values and then a flag; Load reads them back only
 * when that flag is 1 and otherwise applies the defaults. Both must therefore be given the
 * controls in the same order.
 */
#include "game/ui/controls_layout.h"

#include <algorithm>
#include <cmath>

#include "engine/core/transform.h"
#include "engine/storage/player_prefs.h"
#include "game/save/player_prefs_keys.h"

namespace game {

namespace {

using engine::PlayerPrefs;

size_t Count(size_t controls) { return std::min(controls, ControlsLayout::kMaxControls); }

// With 4 defaults, control 5 gets its own current position and so stays where it is.
engine::Vector2 DefaultOf(std::span<const engine::Vector2> defaults, size_t i, engine::RectTransform& control) {
  return i < defaults.size() ? defaults[i] : control.anchoredPosition();
}

float Finite(float v, float fallback) { return std::isfinite(v) ? v : fallback; }

}  // namespace

bool ControlsLayout::HasCustomLayout() { return PlayerPrefs::GetInt(MyPlayerPrefs::CustomLayout, 0) == 1; }

void ControlsLayout::Save(std::span<const engine::Ref<engine::RectTransform>> controls,
                          std::span<engine::Vector2> positions) {
  for (size_t i = 0; i < Count(controls.size()); ++i) {
    engine::RectTransform* control = controls[i].get();
    // A null entry is skipped but keeps its number, so the controls after it still match their
    // keys.
    if (control == nullptr) continue;
    const engine::Vector2 at = control->anchoredPosition();
    if (i < positions.size()) positions[i] = at;
    const int key = static_cast<int>(i);
    PlayerPrefs::SetFloat(MyPlayerPrefs::LayoutXKey(key), at.x);
    PlayerPrefs::SetFloat(MyPlayerPrefs::LayoutYKey(key), at.y);
    // One axis stands for all: a scale of (1.2, 1.5, 1) comes back from Load as 1.2 on each.
    PlayerPrefs::SetFloat(MyPlayerPrefs::LayoutScaleKey(key), control->transform()->localScale().x);
  }
  PlayerPrefs::SetInt(MyPlayerPrefs::CustomLayout, 1);
}

std::vector<float> ControlsLayout::Load(std::span<const engine::Ref<engine::RectTransform>> controls,
                                        std::span<const engine::Vector2> defaults, std::span<engine::Vector2> positions) {
  // Sized to the whole list: with 8 controls the loop stops after 6 and the last two report 1.
  std::vector<float> scales(controls.size(), 1.0f);
  if (!HasCustomLayout()) {
    ApplyDefaults(controls, defaults);
    return scales;
  }
  for (size_t i = 0; i < Count(controls.size()); ++i) {
    engine::RectTransform* control = controls[i].get();
    if (control == nullptr) continue;
    const int key = static_cast<int>(i);
    const engine::Vector2 def = DefaultOf(defaults, i, *control);
    // A damaged store never puts a control off into infinity.
    const engine::Vector2 at(Finite(PlayerPrefs::GetFloat(MyPlayerPrefs::LayoutXKey(key), def.x), def.x),
                             Finite(PlayerPrefs::GetFloat(MyPlayerPrefs::LayoutYKey(key), def.y), def.y));
    const float scale = Finite(PlayerPrefs::GetFloat(MyPlayerPrefs::LayoutScaleKey(key), 1.0f), 1.0f);
    if (i < positions.size()) positions[i] = at;
    control->SetAnchoredPosition(at);
    control->transform()->SetLocalScale(engine::Vector3::one() * scale);
    scales[i] = scale;
  }
  return scales;
}

void ControlsLayout::ApplyDefaults(std::span<const engine::Ref<engine::RectTransform>> controls,
                                   std::span<const engine::Vector2> defaults) {
  // Runs over the full list, without the storage limit, since no keys are involved.
  for (size_t i = 0; i < controls.size(); ++i) {
    engine::RectTransform* control = controls[i].get();
    if (control == nullptr) continue;
    control->SetAnchoredPosition(DefaultOf(defaults, i, *control));
    control->transform()->SetLocalScale(engine::Vector3::one());
  }
}

}  // namespace game
