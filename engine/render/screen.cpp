/*
 * Reads and changes the display values of the current engine instance, which is looked up afresh
 * on each call. Setters check their input first and leave every value as it was when they refuse
 * it.
 */
#include "engine/render/screen.h"

#include <cmath>
#include <string>

namespace engine {

namespace {
constexpr int kMaxSide = 16384;
Screen& Current() { return Engine::Current().Module<Screen>(); }
bool ValidSize(int w, int h) { return w >= 1 && h >= 1 && w <= kMaxSide && h <= kMaxSide; }
}  // namespace

int Screen::width() { return Current().width_; }
int Screen::height() { return Current().height_; }
float Screen::dpi() { return Current().dpi_; }
bool Screen::fullScreen() { return Current().fullScreen_; }
Resolution Screen::currentResolution() { return {Current().nativeWidth_, Current().nativeHeight_, 60}; }

void Screen::SetResolution(int w, int h, bool full) {
  if (!ValidSize(w, h)) {
    Log::Warning("Screen.SetResolution: " + std::to_string(w) + " x " + std::to_string(h) + " refused");
    return;
  }
  Screen& s = Current();
  s.width_ = w;
  s.height_ = h;
  s.fullScreen_ = full;
}

void Screen::SetNativeResolution(int w, int h) {
  if (!ValidSize(w, h)) {
    Log::Warning("Screen.SetNativeResolution: " + std::to_string(w) + " x " + std::to_string(h) + " refused");
    return;
  }
  Screen& s = Current();
  // Both sizes move together here, while SetResolution leaves the native one alone.
  s.nativeWidth_ = s.width_ = w;
  s.nativeHeight_ = s.height_ = h;
}

void Screen::SetDpi(float value) {
  // The negated test also refuses NaN, which fails every ordered comparison; infinity needs the
  // second check.
  if (!(value > 0.0f) || !std::isfinite(value)) return;
  Current().dpi_ = value;
}

}  // namespace engine
