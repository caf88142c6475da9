#pragma once
// What an event handler learns about one pointer (the mouse or a finger).

#include <vector>

#include "engine/core/game_object.h"
#include "engine/core/ref.h"
#include "engine/math/vector2.h"

namespace engine {

enum class PointerButton { Left, Right, Middle };

/// Plain data kept per pointer by the event system across frames.
struct PointerEventData {
  int pointerId = -1;  // the finger id, or -1 for the mouse
  PointerButton button = PointerButton::Left;
  Vector2 position;       // screen pixels
  Vector2 delta;          // since the last input pass
  Vector2 pressPosition;  // where the press began
  int clickCount = 0;
  float clickTime = 0.0f;  // unscaled time of the last press
  bool dragging = false;
  bool useDragThreshold = true;  // a handler may clear it when the drag may start at once
  bool eligibleForClick = false;

  Ref<GameObject> pointerCurrentRaycast;  // topmost target under the pointer now
  Ref<GameObject> pointerPressRaycast;    // topmost target when the press began
  Ref<GameObject> pointerEnter;
  Ref<GameObject> pointerPress;
  Ref<GameObject> rawPointerPress;
  Ref<GameObject> lastPress;
  Ref<GameObject> pointerDrag;
  std::vector<Ref<GameObject>> hovered;

  bool IsPointerMoving() const { return delta.sqrMagnitude() > 0.0f; }
};

}  // namespace engine
