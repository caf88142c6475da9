#pragma once
// A sprite drawn in a rect, whole, sliced, tiled or partly filled (bars, timers).

#include "engine/ui/graphic.h"
#include "engine/ui/ui_sprite.h"

namespace engine {

class Image : public Graphic {
 public:
  enum class Type { Simple, Sliced, Tiled, Filled };
  enum class FillMethod { Horizontal, Vertical, Radial90, Radial180, Radial360 };

  UiSprite sprite;
  Type type = Type::Simple;
  FillMethod fillMethod = FillMethod::Radial360;
  int fillOrigin = 0;
  bool fillClockwise = true;
  bool preserveAspect = false;

  /// The filled share of a Filled image, 0..1.
  float fillAmount() const { return fillAmount_; }
  /// Clamped to 0..1; a non-finite amount is refused with a log line.
  void SetFillAmount(float amount);
  /// Sizes the rect to the sprite's pixel size.
  void SetNativeSize();

 private:
  float fillAmount_ = 1.0f;
};

}  // namespace engine
