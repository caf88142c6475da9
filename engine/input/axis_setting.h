#pragma once
// One entry of the input settings: a named axis or button bound to keys or mouse motion.

#include <string>

#include "engine/input/key_code.h"

namespace engine {

enum class AxisType { KeyOrMouseButton, MouseMovement };

/// Plain data. Several entries may share a name; the strongest one answers.
struct AxisSetting {
  std::string name;
  AxisType type = AxisType::KeyOrMouseButton;
  KeyCode negativeButton = KeyCode::None;
  KeyCode positiveButton = KeyCode::None;
  KeyCode altNegativeButton = KeyCode::None;
  KeyCode altPositiveButton = KeyCode::None;
  float gravity = 3.0f;      // units per second back to 0 when released
  float sensitivity = 3.0f;  // units per second toward the target; mouse: scale of pixels
  float dead = 0.001f;
  bool snap = true;          // an opposite press jumps through 0 at once
  bool invert = false;
  int mouseAxis = 0;         // MouseMovement: 0 x, 1 y, 2 scroll wheel
};

}  // namespace engine
