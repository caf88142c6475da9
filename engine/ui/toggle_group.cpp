/*
 * Holds the registered toggles and switches the others off when one turns on. Toggle::Set calls
 * NotifyToggleOn, which calls Set(false) on the rest; those calls end there because the new toggle
 * already counts as on.
 */
#include "engine/ui/toggle_group.h"

#include <algorithm>

#include "engine/ui/toggle.h"

namespace engine {

void ToggleGroup::RegisterToggle(Toggle* toggle) {
  if (toggle == nullptr) return;
  // Registering twice is harmless, and the order of first registration decides which toggle Start
  // picks.
  for (const Ref<Toggle>& t : toggles_) {
    if (t.get() == toggle) return;
  }
  toggles_.emplace_back(toggle);
}

void ToggleGroup::UnregisterToggle(Toggle* toggle) {
  // Also drops references that have become null.
  std::erase_if(toggles_, [toggle](const Ref<Toggle>& t) { return t.get() == nullptr || t.get() == toggle; });
}

void ToggleGroup::NotifyToggleOn(Toggle* toggle, bool notify) {
  // Works on a copy, because listeners run by Set may register or unregister toggles.
  const std::vector<Ref<Toggle>> toggles = toggles_;
  for (const Ref<Toggle>& ref : toggles) {
    Toggle* other = ref.get();
    if (other == nullptr || other == toggle) continue;
    other->Set(false, notify);
  }
}

bool ToggleGroup::AnyTogglesOn() const {
  return std::any_of(toggles_.begin(), toggles_.end(), [](const Ref<Toggle>& t) { return t && t->isOn(); });
}

std::vector<Toggle*> ToggleGroup::ActiveToggles() const {
  std::vector<Toggle*> on;
  for (const Ref<Toggle>& t : toggles_) {
    if (t && t->isOn()) on.push_back(t.get());
  }
  return on;
}

void ToggleGroup::SetAllTogglesOff(bool notify) {
  const bool allowed = allowSwitchOff;
  // Lifted for the loop, since otherwise the last toggle on would refuse to turn off.
  allowSwitchOff = true;
  const std::vector<Ref<Toggle>> toggles = toggles_;
  for (const Ref<Toggle>& t : toggles) {
    if (Toggle* toggle = t.get()) toggle->Set(false, notify);
  }
  allowSwitchOff = allowed;
}

void ToggleGroup::Start() {
  if (allowSwitchOff || AnyTogglesOn()) return;
  for (const Ref<Toggle>& t : toggles_) {
    if (Toggle* toggle = t.get()) {
      toggle->SetIsOn(true);
      return;
    }
  }
}

}  // namespace engine
