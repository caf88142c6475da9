/*
 * Keeps a framebuffer with a colour and a depth-stencil renderbuffer, and copies its colour to the
 * window or to memory. Resize must succeed before there is anything to draw into; Bind then
 * directs drawing here, and the blit and read methods take the result out. The size is nonzero
 * only while a complete framebuffer exists. All GL work, including the destructor's, needs the
 * context that created the objects to be current.
 */
#include "engine/frontend/frame_target.h"

#include "engine/core/log.h"
#include "engine/frontend/gl.h"
#include "engine/render/texture2d.h"

namespace engine {

FrameTarget::~FrameTarget() { Release(); }

// Zeroing the names and sizes makes a second call harmless and marks the target as empty for
// Resize and the readers.
void FrameTarget::Release() {
  if (framebuffer_ != 0) glDeleteFramebuffers(1, &framebuffer_);
  if (color_ != 0) glDeleteRenderbuffers(1, &color_);
  if (depth_ != 0) glDeleteRenderbuffers(1, &depth_);
  framebuffer_ = color_ = depth_ = 0;
  width_ = height_ = 0;
}

bool FrameTarget::Resize(int width, int height) {
  if (width < 1 || height < 1 || width > Texture2D::kMaxSide || height > Texture2D::kMaxSide) {
    Log::Error("FrameTarget: bad size " + std::to_string(width) + "x" + std::to_string(height));
    return false;
  }
  // An unchanged size keeps the framebuffer and its contents, so calling this repeatedly is cheap.
  if (width == width_ && height == height_ && framebuffer_ != 0) return true;
  // The old buffers go before the new ones are made: if the driver refuses, the target is left
  // empty. A size rejected above leaves them untouched.
  Release();
  glGenFramebuffers(1, &framebuffer_);
  glGenRenderbuffers(1, &color_);
  glGenRenderbuffers(1, &depth_);
  glBindRenderbuffer(GL_RENDERBUFFER, color_);
  glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, width, height);
  glBindRenderbuffer(GL_RENDERBUFFER, depth_);
  glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH24_STENCIL8, width, height);
  glBindFramebuffer(GL_FRAMEBUFFER, framebuffer_);
  glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, color_);
  glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, depth_);
  const GLenum status = glCheckFramebufferStatus(GL_FRAMEBUFFER);
  if (status != GL_FRAMEBUFFER_COMPLETE) {
    Log::Error("FrameTarget: framebuffer incomplete (" + std::to_string(status) + ")");
    Release();
    return false;
  }
  // Recorded last, so width() and height() never report a size whose framebuffer was incomplete.
  width_ = width;
  height_ = height;
  return true;
}

void FrameTarget::Bind() const {
  glBindFramebuffer(GL_FRAMEBUFFER, framebuffer_);
  glViewport(0, 0, width_, height_);
}

void FrameTarget::BlitToWindow(int windowWidth, int windowHeight) const {
  if (framebuffer_ == 0) return;
  glBindFramebuffer(GL_READ_FRAMEBUFFER, framebuffer_);
  glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
  glBlitFramebuffer(0, 0, width_, height_, 0, 0, windowWidth, windowHeight, GL_COLOR_BUFFER_BIT, GL_LINEAR);
  // Puts the target back for both reading and drawing; otherwise later draw calls would land in
  // the window's framebuffer.
  glBindFramebuffer(GL_FRAMEBUFFER, framebuffer_);
}

std::vector<uint8_t> FrameTarget::ReadPixels() const {
  std::vector<uint8_t> pixels(static_cast<size_t>(width_) * static_cast<size_t>(height_) * 4u);
  if (framebuffer_ == 0 || pixels.empty()) return pixels;
  glBindFramebuffer(GL_READ_FRAMEBUFFER, framebuffer_);
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(0, 0, width_, height_, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
  return pixels;
}

bool FrameTarget::ReadInto(Texture2D& image) const {
  if (framebuffer_ == 0) return false;
  const std::vector<uint8_t> pixels = ReadPixels();
  std::vector<Color32>& out = image.mutableRawPixels();
  const int w = image.width();
  const int h = image.height();
  // The loops index by width and height, so the pixel vector must hold exactly that many entries.
  if (w < 1 || h < 1 || out.size() != static_cast<size_t>(w) * static_cast<size_t>(h)) return false;
  for (int y = 0; y < h; ++y) {
    // Dividing after multiplying picks the nearest lower source row and stays in range: from 720
    // rows to 360, row 359 reads row 718. Row 0 maps to row 0, so nothing is flipped.
    const int sy = static_cast<int>(static_cast<int64_t>(y) * height_ / h);
    for (int x = 0; x < w; ++x) {
      const int sx = static_cast<int>(static_cast<int64_t>(x) * width_ / w);
      const size_t s = (static_cast<size_t>(sy) * static_cast<size_t>(width_) + static_cast<size_t>(sx)) * 4u;
      // Alpha is forced to 255, so whatever blending left in the target's alpha does not make the
      // image see-through.
      out[static_cast<size_t>(y) * static_cast<size_t>(w) + static_cast<size_t>(x)] =
          Color32(pixels[s], pixels[s + 1], pixels[s + 2], 255);
    }
  }
  return true;
}

}  // namespace engine
