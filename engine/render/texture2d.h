#pragma once
// A 2D image with pixels kept in memory: get and set pixels, apply for upload, PNG and
// JPEG encode and decode. Pixel (0, 0) is the bottom-left corner.

#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "engine/math/color.h"
#include "engine/render/texture.h"

namespace engine {

enum class TextureFormat { RGBA32, RGB24, ARGB32 };

class Texture2D : public Texture {
 public:
  static constexpr int kMaxSide = 16384;
  static constexpr int64_t kMaxPixels = int64_t{1} << 25;

  /// Sizes outside 1..16384 (or more than 2^25 pixels) are logged and give 1 x 1.
  /// Starts transparent black.
  Texture2D(int width, int height, TextureFormat format = TextureFormat::RGBA32, bool mipChain = false);

  TextureFormat format() const { return format_; }
  /// Pixel reads and writes are refused (with a log line) once this is false.
  bool isReadable() const { return readable_; }

  /// Coordinates outside the image wrap (Repeat) or clamp (other modes).
  Color GetPixel(int x, int y) const;
  /// u, v in 0..1 across the image, bilinear.
  Color GetPixelBilinear(float u, float v) const;
  /// Outside the image: ignored.
  void SetPixel(int x, int y, const Color& color);
  /// Row by row from the bottom.
  std::vector<Color> GetPixels() const;
  std::vector<Color32> GetPixels32() const;
  /// The count must be width * height; otherwise logged and ignored.
  void SetPixels(const std::vector<Color>& colors);
  void SetPixels32(const std::vector<Color32>& colors);
  /// Hands the pixels to the front-end; optionally ends CPU access.
  void Apply(bool updateMipmaps = true, bool makeNoLongerReadable = false);
  /// How many times Apply ran (the front-end re-uploads when it changes).
  int applyCount() const { return applyCount_; }
  /// New size, pixels cleared; false (logged) for a bad size.
  bool Reinitialize(int width, int height);

  std::vector<uint8_t> EncodeToPNG() const;
  std::vector<uint8_t> EncodeToJPG(int quality = 75) const;
  /// Replaces size and pixels with a decoded PNG or JPEG; bad data is logged and leaves
  /// the texture as it was.
  bool LoadImage(std::span<const uint8_t> data, bool markNonReadable = false);

  /// The pixels regardless of the readable flag, bottom row first (for the front-end).
  const std::vector<Color32>& rawPixels() const { return pixels_; }
  std::vector<Color32>& mutableRawPixels() { return pixels_; }

 private:
  bool CheckReadable() const;
  int WrapX(int x) const;
  int WrapY(int y) const;
  std::vector<uint8_t> TopDownRgba() const;

  TextureFormat format_;
  std::vector<Color32> pixels_;
  bool readable_ = true;
  int applyCount_ = 0;
};

using Texture2DPtr = std::shared_ptr<Texture2D>;

}  // namespace engine
