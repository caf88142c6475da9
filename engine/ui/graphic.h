#pragma once
// Base of everything the UI draws: a colour, whether it takes pointers, and the state
// tints and fades that controls put on it. The window's renderer reads these.

#include <optional>

#include "engine/core/component.h"
#include "engine/math/color.h"
#include "engine/math/rect.h"
#include "engine/math/vector2.h"

namespace engine {

class Canvas;
class RectTransform;

class Graphic : public Component {
 public:
  Color color = Color::white();
  /// False: pointers pass through this graphic.
  bool raycastTarget = true;
  /// Set by a control for its state (pressed, disabled...); multiplies color.
  Color tint = Color::white();
  /// Set by a control to fade the graphic in or out (a toggle's check mark).
  float crossFadeAlpha = 1.0f;

  RectTransform* rectTransform();
  /// The root canvas this graphic is drawn on; null when it is on none.
  Canvas* canvas();
  /// True when the screen point falls inside this graphic's rect, as laid out at the
  /// last sync (the event system syncs every canvas before it casts).
  virtual bool Raycast(Vector2 screenPoint);
  /// The screen rectangle (pixels, origin bottom left) the masks above this graphic clip
  /// it to, drawing and pointers alike; none when no mask is above it.
  std::optional<Rect> ClipRect();
  /// Colour as drawn: color × tint, alpha also by the cross-fade and the canvas groups.
  Color DrawnColor() const;

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
};

}  // namespace engine
