#pragma once
// Screenshots: to a PNG file at the end of the frame, or to an image now. Headless, the
// image is screen-sized and black; the front-end gives it the drawn pixels.

#include <memory>
#include <string>

#include "engine/render/texture2d.h"

namespace engine {

class ScreenCapture {
 public:
  /// A relative path is inside the data folder. superSize (1..8) multiplies the size.
  static void CaptureScreenshot(const std::string& filename, int superSize = 1);
  static std::shared_ptr<Texture2D> CaptureScreenshotAsTexture(int superSize = 1);
};

}  // namespace engine
