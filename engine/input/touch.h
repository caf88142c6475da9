#pragma once
// One finger on the screen as the input module reports it for a frame.

#include "engine/math/vector2.h"

namespace engine {

enum class TouchPhase { Began, Moved, Stationary, Ended, Canceled };

/// Plain data: a finger's state this frame (positions in screen pixels, origin bottom left).
struct Touch {
  int fingerId = -1;
  Vector2 position;
  Vector2 rawPosition;     // where the finger went down
  Vector2 deltaPosition;   // since the last frame
  float deltaTime = 0.0f;  // seconds since the last change
  int tapCount = 0;
  TouchPhase phase = TouchPhase::Canceled;
};

}  // namespace engine
