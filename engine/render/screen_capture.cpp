/*
 * Passes screenshot requests to the current instance's render system: files are queued there,
 * while a texture is returned at once.
 */
#include "engine/render/screen_capture.h"

#include "engine/render/render_system.h"

namespace engine {

void ScreenCapture::CaptureScreenshot(const std::string& filename, int superSize) {
  RenderSystem::Current().QueueScreenshot(filename, superSize);
}

std::shared_ptr<Texture2D> ScreenCapture::CaptureScreenshotAsTexture(int superSize) {
  return RenderSystem::Current().Capture(superSize);
}

}  // namespace engine
