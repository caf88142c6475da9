#pragma once
// Conversions between screen points and rect transforms (screen canvases: world space is
// screen pixels, origin bottom left).

#include "engine/math/vector2.h"
#include "engine/math/vector3.h"

namespace engine {

class RectTransform;
class GameObject;

struct RectTransformUtility {
  /// The screen point in the rect's own frame (origin at its pivot), scale and rotation of
  /// every parent included. False (with a log line for a null rect) when the rect's plane is
  /// edge-on to the screen. `sync` false skips bringing the layout up to date (the
  /// event system has already done it for the pass).
  static bool ScreenPointToLocalPointInRectangle(RectTransform* rect, Vector2 screenPoint, Vector2& localPoint,
                                                 bool sync = true);
  /// The point on the rect's plane under the screen point, in world space.
  static bool ScreenPointToWorldPointInRectangle(RectTransform* rect, Vector2 screenPoint, Vector3& worldPoint,
                                                 bool sync = true);
  static bool RectangleContainsScreenPoint(RectTransform* rect, Vector2 screenPoint, bool sync = true);
  /// Screen pixels of a world point under a screen canvas.
  static Vector2 WorldToScreenPoint(const Vector3& world) { return {world.x, world.y}; }
  /// The screen point at the centre of an object's rect (tests click and drag by object);
  /// the zero vector with a log line for an object without a rect transform.
  static Vector2 ScreenCenterOf(GameObject* object);
};

}  // namespace engine
