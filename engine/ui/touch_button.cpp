/*
 * Ties a named virtual button to the one pointer that pressed it. OnPointerDown records the owner,
 * and both lifting that pointer and disabling the component end in Release.
 */
#include "engine/ui/touch_button.h"

#include "engine/core/game_object.h"
#include "engine/input/input_module.h"

namespace engine {

void TouchButton::OnEnable() { gameObject()->engine().Module<InputModule>().virtualInput().RegisterButton(buttonName); }

void TouchButton::OnDisable() { Release(); }

void TouchButton::OnPointerDown(PointerEventData& data) {
  // A second finger is ignored while the first holds the button.
  if (pressed_) return;
  pressed_ = true;
  pointerId_ = data.pointerId;
  gameObject()->engine().Module<InputModule>().virtualInput().SetButtonDown(buttonName);
}

void TouchButton::OnPointerUp(PointerEventData& data) {
  if (data.pointerId == pointerId_) Release();
}

void TouchButton::Release() {
  // Makes repeated releases harmless, such as disabling after the finger was lifted.
  if (!pressed_) return;
  pressed_ = false;
  if (InputModule* input = gameObject()->engine().FindModule<InputModule>()) input->virtualInput().SetButtonUp(buttonName);
}

}  // namespace engine
