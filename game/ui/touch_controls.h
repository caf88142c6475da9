#pragma once
// A hold button of the display (the fire button): held from a finger's press on it
// until that finger lifts or the button is switched off.

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/ui/event_handlers.h"

namespace game {

class MPShooter;

class TouchControls : public engine::Component,
                      public engine::IPointerDownHandler,
                      public engine::IPointerUpHandler,
                      public engine::IPointerEnterHandler,
                      public engine::IPointerExitHandler {
 public:
  /// Scene data only.
  bool recoil = false;
  /// Scene data only: the match shooter the button belongs to.
  engine::Ref<MPShooter> shooter;

  /// The button is held.
  bool active() const { return pressed_; }

  void OnPointerDown(engine::PointerEventData& data) override;
  void OnPointerUp(engine::PointerEventData& data) override;
  /// A finger sliding on or off does not change the hold.
  void OnPointerEnter(engine::PointerEventData&) override {}
  void OnPointerExit(engine::PointerEventData&) override {}
  void OnDisable() override;

 private:
  bool pressed_ = false;
};

}  // namespace game
