#pragma once
// The framebuffer every frame is drawn into (colour and depth), window or not, so that
// screenshots read what was drawn whatever the window has done with its back buffer.

#include <cstdint>
#include <vector>

namespace engine {

class Texture2D;

class FrameTarget {
 public:
  FrameTarget() = default;
  ~FrameTarget();
  FrameTarget(const FrameTarget&) = delete;
  FrameTarget& operator=(const FrameTarget&) = delete;

  /// (Re)allocates for this size (1..16384 a side); false when the driver refuses.
  bool Resize(int width, int height);
  int width() const { return width_; }
  int height() const { return height_; }
  /// Binds for drawing and sets the viewport to the whole target.
  void Bind() const;
  /// Copies to the window's framebuffer, scaled to its size.
  void BlitToWindow(int windowWidth, int windowHeight) const;
  /// RGBA rows, bottom row first.
  std::vector<uint8_t> ReadPixels() const;
  /// Fills `image` with the drawn pixels, scaled (nearest) when its size differs.
  bool ReadInto(Texture2D& image) const;

 private:
  void Release();

  unsigned framebuffer_ = 0;
  unsigned color_ = 0;
  unsigned depth_ = 0;
  int width_ = 0;
  int height_ = 0;
};

}  // namespace engine
