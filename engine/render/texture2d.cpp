/*
 * Holds an image as one array of pixels, bottom row first, and moves it between pixel calls,
 * encoded files and the front-end. Pixel access, Apply and the codec calls all work on that array,
 * whose length has to stay width times height. The readable flag gates the pixel calls and the
 * encoders, while LoadImage ignores it and sets it anew. The apply counter is the signal that
 * content is ready, so direct pixel writes go unannounced until Apply runs.
 */
#include "engine/render/texture2d.h"

#include <cmath>
#include <string>

#include "engine/core/log.h"
#include "engine/math/mathf.h"
#include "engine/render/image_codec.h"

namespace engine {

namespace {
// Both the sides and the area are limited: 16384 x 2048 is exactly 2^25 pixels and passes, while
// 16384 x 2049 has legal sides but too many pixels.
bool ValidSize(int w, int h) {
  return w >= 1 && h >= 1 && w <= Texture2D::kMaxSide && h <= Texture2D::kMaxSide &&
         int64_t{w} * h <= Texture2D::kMaxPixels;
}
}  // namespace

Texture2D::Texture2D(int w, int h, TextureFormat format, bool /*mipChain*/) : format_(format) {
  if (!ValidSize(w, h)) {
    Log::Error("Texture2D: size " + std::to_string(w) + " x " + std::to_string(h) + " is out of range");
    w = 1;
    h = 1;
  }
  width_ = w;
  height_ = h;
  pixels_.assign(static_cast<size_t>(w) * static_cast<size_t>(h), Color32());
}

bool Texture2D::CheckReadable() const {
  if (readable_) return true;
  Log::Error("Texture '" + name + "' is not readable");
  return false;
}

int Texture2D::WrapX(int x) const {
  // In C++ the remainder keeps the sign of x, hence the second step: for x = -1 and width 4, -1 %
  // 4 is -1, plus 4 is 3, the last column.
  if (wrapMode == TextureWrapMode::Repeat) return ((x % width_) + width_) % width_;
  return x < 0 ? 0 : (x >= width_ ? width_ - 1 : x);
}

int Texture2D::WrapY(int y) const {
  if (wrapMode == TextureWrapMode::Repeat) return ((y % height_) + height_) % height_;
  return y < 0 ? 0 : (y >= height_ ? height_ - 1 : y);
}

Color Texture2D::GetPixel(int x, int y) const {
  if (!CheckReadable()) return {};
  return pixels_[static_cast<size_t>(WrapY(y)) * static_cast<size_t>(width_) + static_cast<size_t>(WrapX(x))];
}

Color Texture2D::GetPixelBilinear(float u, float v) const {
  if (!CheckReadable()) return {};
  if (!std::isfinite(u) || !std::isfinite(v)) return {};
  // Pixel centres sit at half steps, so 0.5 is taken off: with width 4, u = 0.125 gives fx = 0,
  // exactly pixel 0 with no blending.
  const float fx = u * static_cast<float>(width_) - 0.5f;
  const float fy = v * static_cast<float>(height_) - 0.5f;
  const float x0f = std::floor(fx);
  const float y0f = std::floor(fy);
  // At the edges a neighbour can lie outside the image: u = 0 gives fx = -0.5, so x0 = -1 and tx =
  // 0.5. GetPixel then wraps or clamps that coordinate by wrapMode.
  const int x0 = Mathf::TruncToInt(x0f);
  const int y0 = Mathf::TruncToInt(y0f);
  const float tx = fx - x0f;
  const float ty = fy - y0f;
  const Color a = Color::LerpUnclamped(GetPixel(x0, y0), GetPixel(x0 + 1, y0), tx);
  const Color b = Color::LerpUnclamped(GetPixel(x0, y0 + 1), GetPixel(x0 + 1, y0 + 1), tx);
  return Color::LerpUnclamped(a, b, ty);
}

void Texture2D::SetPixel(int x, int y, const Color& color) {
  if (!CheckReadable()) return;
  if (x < 0 || y < 0 || x >= width_ || y >= height_) return;
  pixels_[static_cast<size_t>(y) * static_cast<size_t>(width_) + static_cast<size_t>(x)] = Color32(color);
}

std::vector<Color> Texture2D::GetPixels() const {
  if (!CheckReadable()) return {};
  return std::vector<Color>(pixels_.begin(), pixels_.end());
}

std::vector<Color32> Texture2D::GetPixels32() const {
  if (!CheckReadable()) return {};
  return pixels_;
}

void Texture2D::SetPixels(const std::vector<Color>& colors) {
  if (!CheckReadable()) return;
  if (colors.size() != pixels_.size()) {
    Log::Error("Texture2D.SetPixels: " + std::to_string(colors.size()) + " colours for " +
               std::to_string(pixels_.size()) + " pixels");
    return;
  }
  for (size_t i = 0; i < colors.size(); ++i) pixels_[i] = Color32(colors[i]);
}

void Texture2D::SetPixels32(const std::vector<Color32>& colors) {
  if (!CheckReadable()) return;
  if (colors.size() != pixels_.size()) {
    Log::Error("Texture2D.SetPixels32: " + std::to_string(colors.size()) + " colours for " +
               std::to_string(pixels_.size()) + " pixels");
    return;
  }
  pixels_ = colors;
}

void Texture2D::Apply(bool /*updateMipmaps*/, bool makeNoLongerReadable) {
  ++applyCount_;
  // Only the flag changes; the pixels stay in memory, where rawPixels still reaches them.
  if (makeNoLongerReadable) readable_ = false;
}

// Leaves readable_ and applyCount_ alone, so the counter shows the new size only after a later
// Apply.
bool Texture2D::Reinitialize(int w, int h) {
  if (!ValidSize(w, h)) {
    Log::Error("Texture2D.Reinitialize: size " + std::to_string(w) + " x " + std::to_string(h) + " is out of range");
    return false;
  }
  width_ = w;
  height_ = h;
  pixels_.assign(static_cast<size_t>(w) * static_cast<size_t>(h), Color32());
  return true;
}

std::vector<uint8_t> Texture2D::TopDownRgba() const {
  std::vector<uint8_t> out(pixels_.size() * 4);
  size_t o = 0;
  // Walks the rows from the top down because storage starts at the bottom: with height 3, row 2 is
  // written first.
  for (int y = height_ - 1; y >= 0; --y) {
    const Color32* row = &pixels_[static_cast<size_t>(y) * static_cast<size_t>(width_)];
    for (int x = 0; x < width_; ++x) {
      out[o++] = row[x].r;
      out[o++] = row[x].g;
      out[o++] = row[x].b;
      out[o++] = row[x].a;
    }
  }
  return out;
}

std::vector<uint8_t> Texture2D::EncodeToPNG() const {
  if (!CheckReadable()) return {};
  return ImageCodec::EncodePng(width_, height_, TopDownRgba());
}

std::vector<uint8_t> Texture2D::EncodeToJPG(int quality) const {
  if (!CheckReadable()) return {};
  return ImageCodec::EncodeJpg(width_, height_, TopDownRgba(), quality);
}

bool Texture2D::LoadImage(std::span<const uint8_t> data, bool markNonReadable) {
  DecodedImage image;
  std::string error;
  // Decoding goes into a local image, so a failure returns before any member has changed.
  if (!ImageCodec::Decode(data, image, error)) {
    Log::Error("Texture2D.LoadImage: " + error);
    return false;
  }
  width_ = image.width;
  height_ = image.height;
  pixels_.assign(static_cast<size_t>(width_) * static_cast<size_t>(height_), Color32());
  size_t i = 0;
  // The first decoded row is the top one and lands at height_ - 1. The index i runs on across
  // rows, four bytes per pixel.
  for (int y = height_ - 1; y >= 0; --y) {
    Color32* row = &pixels_[static_cast<size_t>(y) * static_cast<size_t>(width_)];
    for (int x = 0; x < width_; ++x, i += 4) {
      row[x] = Color32(image.rgba[i], image.rgba[i + 1], image.rgba[i + 2], image.rgba[i + 3]);
    }
  }
  format_ = TextureFormat::RGBA32;
  // A texture that was closed to reads becomes readable again here unless the caller asks
  // otherwise.
  readable_ = !markNonReadable;
  ++applyCount_;
  return true;
}

}  // namespace engine
