#pragma once
// An on-screen button that is held while a finger is down on it, writing a named virtual
// button (for the game's GetButton reads) and a pressed flag.

#include <string>

#include "engine/core/component.h"
#include "engine/ui/event_handlers.h"

namespace engine {

class TouchButton : public Component, public IPointerDownHandler, public IPointerUpHandler {
 public:
  std::string buttonName = "Jump";

  bool pressed() const { return pressed_; }

  void OnPointerDown(PointerEventData& data) override;
  void OnPointerUp(PointerEventData& data) override;
  void OnEnable() override;
  /// Hiding or disabling releases the button.
  void OnDisable() override;

 private:
  void Release();

  bool pressed_ = false;
  int pointerId_ = 0;
};

}  // namespace engine
