/*
 * Keeps one hold flag: a press sets it, a lift or disabling clears it.
 */
#include "game/ui/touch_controls.h"

namespace game {

void TouchControls::OnPointerDown(engine::PointerEventData&) { pressed_ = true; }

void TouchControls::OnPointerUp(engine::PointerEventData&) { pressed_ = false; }

void TouchControls::OnDisable() { pressed_ = false; }

}  // namespace game
