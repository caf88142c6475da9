#pragma once
// An on/off switch: a click flips it; listeners hear only real changes. In a group, turning
// one on turns the others off.

#include "engine/core/ref.h"
#include "engine/ui/selectable.h"
#include "engine/ui/toggle_group.h"
#include "engine/ui/ui_event.h"

namespace engine {

class Toggle : public Selectable, public IPointerClickHandler {
 public:
  UiEvent<bool> onValueChanged;
  /// The check mark, faded in while on.
  Ref<Graphic> graphic;

  bool isOn() const { return isOn_; }
  /// Calls the listeners only when the state really changes.
  void SetIsOn(bool on) { Set(on, true); }
  void SetIsOnWithoutNotify(bool on) { Set(on, false); }

  ToggleGroup* group() const { return group_.get(); }
  /// Joins a group (null leaves it); joining while on turns the group's others off.
  void SetGroup(ToggleGroup* group);

  void OnPointerClick(PointerEventData& data) override;
  void OnEnable() override;
  void OnDisable() override;

 private:
  friend class ToggleGroup;
  void Set(bool on, bool notify);
  void RefreshGraphic();

  bool isOn_ = true;
  Ref<ToggleGroup> group_;
};

}  // namespace engine
