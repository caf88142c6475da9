#pragma once
// PNG and JPEG encoding and decoding for textures and screenshots. Decoding reads
// outside bytes: only PNG and JPEG signatures are accepted, the declared width, height
// and channels are checked before decoding, and the decoder is held to the memory that
// declared size needs (see DecodeBudget), so damaged data fails instead of taking more.

#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace engine {

/// RGBA8 pixels, top row first (as image files store them).
struct DecodedImage {
  int width = 0;
  int height = 0;
  std::vector<uint8_t> rgba;
};

class ImageCodec {
 public:
  static constexpr int kMaxSide = 16384;
  static constexpr int64_t kMaxPixels = int64_t{1} << 25;
  /// Larger inputs are refused before decoding.
  static constexpr size_t kMaxInputBytes = size_t{256} << 20;

  /// `rgba` holds width * height * 4 bytes, top row first. Empty on bad input.
  static std::vector<uint8_t> EncodePng(int width, int height, std::span<const uint8_t> rgba);
  /// Quality 1..100 (clamped); alpha is dropped.
  static std::vector<uint8_t> EncodeJpg(int width, int height, std::span<const uint8_t> rgba, int quality);
  /// False with a reason for anything that is not a whole PNG or JPEG within the limits,
  /// including data that would inflate past its declared size.
  static bool Decode(std::span<const uint8_t> bytes, DecodedImage& out, std::string& error);
};

}  // namespace engine
