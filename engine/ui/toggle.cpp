/*
 * Holds an on/off state that a left click flips, and lets an active group overrule or spread the
 * change. Set is the path for clicks and callers, and the group calls it in turn on the other
 * members.
 */
#include "engine/ui/toggle.h"

#include "engine/ui/graphic.h"
#include "engine/ui/toggle_group.h"

namespace engine {

void Toggle::SetGroup(ToggleGroup* group) {
  if (ToggleGroup* old = group_.get()) old->UnregisterToggle(this);
  group_ = group;
  // An inactive toggle is only remembered with its group here; OnEnable registers it later.
  if (group != nullptr && isActiveAndEnabled()) {
    group->RegisterToggle(this);
    if (isOn_) group->NotifyToggleOn(this);
  }
}

void Toggle::Set(bool on, bool notify) {
  if (isOn_ == on) return;
  // Stored before the group is asked, because AnyTogglesOn reads this state too.
  isOn_ = on;
  ToggleGroup* g = group_.get();
  if (g != nullptr && g->isActiveAndEnabled() && isActiveAndEnabled()) {
    if (isOn_ || (!g->AnyTogglesOn() && !g->allowSwitchOff)) {
      isOn_ = true;  // the last one on stays on
      g->NotifyToggleOn(this, notify);
    }
  }
  RefreshGraphic();
  // A refused switch-off has put isOn_ back to true, so it differs from on and listeners hear
  // nothing.
  if (notify && isOn_ == on) onValueChanged.Invoke(isOn_);
}

void Toggle::OnPointerClick(PointerEventData& data) {
  if (data.button != PointerButton::Left || !IsInteractable()) return;
  SetIsOn(!isOn_);
}

void Toggle::OnEnable() {
  Selectable::OnEnable();
  if (ToggleGroup* g = group_.get()) g->RegisterToggle(this);
  RefreshGraphic();
}

void Toggle::OnDisable() {
  if (ToggleGroup* g = group_.get()) g->UnregisterToggle(this);
  Selectable::OnDisable();
}

void Toggle::RefreshGraphic() {
  if (Graphic* g = graphic.get()) g->crossFadeAlpha = isOn_ ? 1.0f : 0.0f;
}

}  // namespace engine
