/*
 * Turns a screen size into a finite scale factor above zero, either the fixed scaleFactor or one
 * derived from the ratios of the screen to the reference resolution.
 */
#include "engine/ui/canvas_scaler.h"

#include <cmath>

#include "engine/math/mathf.h"

namespace engine {

float CanvasScaler::ComputeScaleFactor(Vector2 screen) const {
  float factor = 1.0f;
  if (uiScaleMode == ScaleMode::ConstantPixelSize) {
    factor = scaleFactor;
  } else {
    if (!(referenceResolution.x > 0.0f) || !(referenceResolution.y > 0.0f) || !(screen.x > 0.0f) ||
        !(screen.y > 0.0f)) {
      return 1.0f;
    }
    const float wide = screen.x / referenceResolution.x;
    const float tall = screen.y / referenceResolution.y;
    switch (screenMatchMode) {
      case ScreenMatchMode::MatchWidthOrHeight: {
        // Blend in log space so that 0.5 treats doubling and halving alike.
        const float match = Mathf::Clamp01(std::isfinite(matchWidthOrHeight) ? matchWidthOrHeight : 0.0f);
        // With ratios 2 and 0.5 and a match of 0.5, the logs 1 and -1 blend to 0 and the factor is
        // 1; a plain average would give 1.25.
        factor = std::exp2(Mathf::Lerp(std::log2(wide), std::log2(tall), match));
        break;
      }
      case ScreenMatchMode::Expand:
        factor = Mathf::Min(wide, tall);
        break;
      case ScreenMatchMode::Shrink:
        factor = Mathf::Max(wide, tall);
        break;
    }
  }
  // A fixed scaleFactor of zero, below zero or NaN also ends as 1, so Canvas can divide by the
  // result.
  return std::isfinite(factor) && factor > 0.0f ? factor : 1.0f;
}

}  // namespace engine
