#pragma once
// The display of one engine instance: native resolution, current render size, dpi and
// full-screen flag. The desktop front-end reports its window here; headless keeps the
// values it is given.

#include "engine/core/engine.h"

namespace engine {

struct Resolution {
  int width = 0;
  int height = 0;
  int refreshRate = 60;
};

class Screen : public EngineModule {
 public:
  // Static accessors read the current instance.
  static int width();
  static int height();
  static float dpi();
  static bool fullScreen();
  /// The display's own resolution (not the render size).
  static Resolution currentResolution();
  /// Sets the render size; sizes below 1 or above 16384 are refused with a log line.
  static void SetResolution(int width, int height, bool fullScreen);
  /// For the front-end and tests: the display's native size, which also becomes the
  /// render size.
  static void SetNativeResolution(int width, int height);
  static void SetDpi(float dpi);

 private:
  int width_ = 1920;
  int height_ = 1080;
  int nativeWidth_ = 1920;
  int nativeHeight_ = 1080;
  float dpi_ = 160.0f;
  bool fullScreen_ = true;
};

}  // namespace engine
