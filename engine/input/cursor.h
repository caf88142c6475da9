#pragma once
// The mouse cursor's lock and visibility on the current instance; the window applies them.

#include "engine/input/input_module.h"

namespace engine {

struct Cursor {
  static CursorLockMode lockState() { return InputModule::Current().lockState(); }
  static void SetLockState(CursorLockMode mode) { InputModule::Current().SetLockState(mode); }
  static bool visible() { return InputModule::Current().cursorVisible(); }
  static void SetVisible(bool visible) { InputModule::Current().SetCursorVisible(visible); }
};

}  // namespace engine
