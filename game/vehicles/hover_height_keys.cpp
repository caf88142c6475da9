/*
 * Moves the height slider by a frame-time step while one of the two keys is held.
 */
#include "game/vehicles/hover_height_keys.h"

#include <cmath>

#include "engine/core/time.h"
#include "engine/input/input.h"

namespace game {

void HoverHeightKeys::Update() {
  engine::Slider* bar = slider.get();
  if (bar == nullptr || !bar->gameObject()->activeInHierarchy()) return;
  const bool up = engine::Input::GetKey(engine::KeyCode::PageUp);
  const bool down = engine::Input::GetKey(engine::KeyCode::PageDown);
  if (up == down) return;
  const float step = rate * engine::Time::deltaTime();
  // A frame time of 0 gives no step. At the default rate a 0.02 s frame moves the slider 0.03.
  if (!std::isfinite(step) || step <= 0.0f) return;
  bar->SetValue(bar->value() + (up ? step : -step));
}

}  // namespace game
