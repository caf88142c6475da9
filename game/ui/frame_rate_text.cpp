#include "game/ui/frame_rate_text.h"

#include <cmath>
#include <cstdio>

namespace game {

std::string FrameRateText::Of(int32_t frames, float elapsedSeconds) {
  if (!(elapsedSeconds > 0.0f) || !std::isfinite(elapsedSeconds)) return {};
  char text[32];
  // Four significant digits keep the clock's float rounding (29.99997) off the screen.
  std::snprintf(text, sizeof text, "%.4g", static_cast<double>(static_cast<float>(frames) / elapsedSeconds));
  return text;
}

}  // namespace game
