#pragma once
// A frame that clips what is below it: every graphic under this object is drawn, and
// takes pointers, only inside this object's rectangle on screen (a minimap's window).

#include <optional>

#include "engine/core/component.h"
#include "engine/math/rect.h"

namespace engine {

class GameObject;

class RectMask2D : public Component {
 public:
  /// This object's rectangle in screen pixels (origin bottom left). A rotated mask gives
  /// the axis-aligned bounds of its turned rectangle: clipping is always to an upright
  /// rectangle. Empty when the layout is not finite.
  Rect screenRect();

  /// The screen rectangle graphics on `object` are clipped to: the intersection of every
  /// active, enabled mask on the objects above it (a mask does not clip its own object's
  /// graphics, whose rect it already is). None when no mask is above it.
  static std::optional<Rect> ClipRectOf(GameObject* object);

  void Awake() override;
};

}  // namespace engine
