#pragma once
// The size of the screen the canvases cover, per instance; the window (or a test) sets it.

#include "engine/core/engine.h"
#include "engine/math/vector2.h"

namespace engine {

class UiScreen : public EngineModule {
 public:
  static UiScreen& Current();

  int width() const { return width_; }
  int height() const { return height_; }
  Vector2 size() const { return {static_cast<float>(width_), static_cast<float>(height_)}; }
  /// Sizes below 1 pixel are refused with a log line.
  void SetSize(int width, int height);

 private:
  int width_ = 1920;
  int height_ = 1080;
};

}  // namespace engine
