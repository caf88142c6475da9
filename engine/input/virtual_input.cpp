/*
 * Stores virtual axis values and button states by name, and stamps each button edge with the frame
 * in which readers should see it. The Set calls write to the maps and add missing names, while the
 * Get calls look names up without adding them. Held state changes at once, but a down or up edge
 * shows when Frame() equals its stored stamp. The stamps depend on MarkInputPassOver being called
 * after a frame's input pass.
 */
#include "engine/input/virtual_input.h"

#include <cmath>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/input/input_module.h"

namespace engine {

VirtualInput& VirtualInput::Current() { return Engine::Current().Module<InputModule>().virtualInput(); }

int64_t VirtualInput::Frame() const { return engine_->time().frameCount; }

int64_t VirtualInput::EdgeFrame() const {
  const int64_t frame = Frame();
  // In frame 10, a press while passOverFrame_ is 9 is stamped 10. Once it is 10 the stamp becomes
  // 11, so next frame's readers still see the edge.
  return passOverFrame_ >= frame ? frame + 1 : frame;
}

void VirtualInput::RegisterAxis(std::string_view name) { axes_.try_emplace(std::string(name), 0.0f); }

void VirtualInput::UnregisterAxis(std::string_view name) { axes_.erase(std::string(name)); }

bool VirtualInput::AxisExists(std::string_view name) const { return axes_.count(std::string(name)) != 0; }

void VirtualInput::SetAxis(std::string_view name, float value) {
  if (!std::isfinite(value)) {
    Log::Warning("Virtual axis " + std::string(name) + " refused a non-finite value");
    return;
  }
  axes_[std::string(name)] = value;
}

float VirtualInput::GetAxis(std::string_view name) const {
  auto it = axes_.find(std::string(name));
  return it != axes_.end() ? it->second : 0.0f;
}

void VirtualInput::RegisterButton(std::string_view name) { buttons_.try_emplace(std::string(name)); }

void VirtualInput::UnregisterButton(std::string_view name) { buttons_.erase(std::string(name)); }

bool VirtualInput::ButtonExists(std::string_view name) const { return buttons_.count(std::string(name)) != 0; }

void VirtualInput::SetButtonDown(std::string_view name) {
  Button& button = buttons_[std::string(name)];
  // Repeated presses while held keep the first downFrame, so holding a button gives one down edge.
  if (button.pressed) return;
  button.pressed = true;
  button.downFrame = EdgeFrame();
}

void VirtualInput::SetButtonUp(std::string_view name) {
  Button& button = buttons_[std::string(name)];
  if (!button.pressed) return;
  button.pressed = false;
  button.upFrame = EdgeFrame();
}

bool VirtualInput::GetButton(std::string_view name) const {
  auto it = buttons_.find(std::string(name));
  return it != buttons_.end() && it->second.pressed;
}

bool VirtualInput::GetButtonDown(std::string_view name) const {
  auto it = buttons_.find(std::string(name));
  return it != buttons_.end() && it->second.downFrame == Frame();
}

bool VirtualInput::GetButtonUp(std::string_view name) const {
  auto it = buttons_.find(std::string(name));
  return it != buttons_.end() && it->second.upFrame == Frame();
}

void VirtualInput::ResetAll() {
  for (auto& [name, value] : axes_) value = 0.0f;
  for (auto& [name, button] : buttons_) {
    // Buttons already up are skipped, so they report no false release; held ones get a normal up
    // edge.
    if (button.pressed) {
      button.pressed = false;
      button.upFrame = EdgeFrame();
    }
  }
}

}  // namespace engine
