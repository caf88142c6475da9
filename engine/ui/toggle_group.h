#pragma once
// Keeps at most one toggle of a set on (and, unless switching off is allowed, exactly one).

#include <vector>

#include "engine/core/component.h"
#include "engine/core/ref.h"

namespace engine {

class Toggle;

class ToggleGroup : public Component {
 public:
  /// True: the last toggle that is on may be turned off.
  bool allowSwitchOff = false;

  void RegisterToggle(Toggle* toggle);
  void UnregisterToggle(Toggle* toggle);
  /// Turns every other toggle of the group off.
  void NotifyToggleOn(Toggle* toggle, bool notify = true);
  bool AnyTogglesOn() const;
  std::vector<Toggle*> ActiveToggles() const;
  void SetAllTogglesOff(bool notify = true);

  /// With switching off refused and nothing on, the first toggle turns on.
  void Start() override;

 private:
  std::vector<Ref<Toggle>> toggles_;
};

}  // namespace engine
