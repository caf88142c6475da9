/*
 * Offers game code static calls that forward to whichever module InputModule::Current() returns at
 * that moment. Nothing is stored here, so after the current instance changes, the next call reads
 * the new one's input.
 */
#pragma once
// Game-facing input, read from the current instance's input module.

#include <string_view>

#include "engine/input/input_module.h"

namespace engine {

struct Input {
  static bool GetKey(KeyCode key) { return InputModule::Current().GetKey(key); }
  static bool GetKeyDown(KeyCode key) { return InputModule::Current().GetKeyDown(key); }
  static bool GetKeyUp(KeyCode key) { return InputModule::Current().GetKeyUp(key); }
  static bool anyKey() { return InputModule::Current().anyKey(); }
  static bool anyKeyDown() { return InputModule::Current().anyKeyDown(); }

  static bool GetMouseButton(int button) { return InputModule::Current().GetMouseButton(button); }
  static bool GetMouseButtonDown(int button) { return InputModule::Current().GetMouseButtonDown(button); }
  static bool GetMouseButtonUp(int button) { return InputModule::Current().GetMouseButtonUp(button); }
  /// Screen pixels, origin bottom left; z is 0.
  static Vector3 mousePosition() { return Vector3(InputModule::Current().mousePosition()); }
  static Vector2 mouseScrollDelta() { return InputModule::Current().mouseScrollDelta(); }
  // The reference is passed on without a copy, so copy the string if it has to be kept for later.
  static const std::string& inputString() { return InputModule::Current().inputString(); }

  static int touchCount() { return InputModule::Current().touchCount(); }
  // The index goes to the module as given; loop from 0 to touchCount() - 1.
  static const Touch& GetTouch(int index) { return InputModule::Current().GetTouch(index); }
  // Handed on by reference, like the input string, so take a copy to compare one frame's touches
  // with another's.
  static const std::vector<Touch>& touches() { return InputModule::Current().touches(); }
  static bool touchSupported() { return InputModule::Current().touchSupported(); }

  static float GetAxis(std::string_view name) { return InputModule::Current().GetAxis(name); }
  static float GetAxisRaw(std::string_view name) { return InputModule::Current().GetAxisRaw(name); }
  static bool GetButton(std::string_view name) { return InputModule::Current().GetButton(name); }
  static bool GetButtonDown(std::string_view name) { return InputModule::Current().GetButtonDown(name); }
  static bool GetButtonUp(std::string_view name) { return InputModule::Current().GetButtonUp(name); }
  static void ResetInputAxes() { InputModule::Current().ResetInputAxes(); }

  static Vector3 acceleration() { return InputModule::Current().acceleration(); }
  // Returned as a mutable reference so that the game can call SetEnabled(true) on it. Until then,
  // or on a device without a gyroscope, its vectors read zero and its attitude is the identity.
  static Gyroscope& gyro() { return InputModule::Current().gyro(); }
};

}  // namespace engine
