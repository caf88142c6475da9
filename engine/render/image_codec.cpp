#include "engine/render/image_codec.h"

#include <algorithm>
#include <climits>
#include <cstring>

// Debian's libstb ships the implementations in libstb.so, so only the declarations here.
#include <stb_image.h>
#include <stb_image_write.h>

namespace engine {

namespace {

void Append(void* context, void* data, int size) {
  if (size <= 0) return;
  auto* out = static_cast<std::vector<uint8_t>*>(context);
  const auto* bytes = static_cast<const uint8_t*>(data);
  out->insert(out->end(), bytes, bytes + size);
}

bool ValidInput(int width, int height, std::span<const uint8_t> rgba) {
  if (width < 1 || height < 1 || width > ImageCodec::kMaxSide || height > ImageCodec::kMaxSide) return false;
  const int64_t pixels = int64_t{width} * height;
  return pixels <= ImageCodec::kMaxPixels && rgba.size() == static_cast<size_t>(pixels) * 4;
}

bool IsPng(std::span<const uint8_t> b) {
  static const uint8_t kSig[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
  return b.size() >= 8 && std::memcmp(b.data(), kSig, 8) == 0;
}

bool IsJpeg(std::span<const uint8_t> b) { return b.size() >= 3 && b[0] == 0xff && b[1] == 0xd8 && b[2] == 0xff; }

}  // namespace

std::vector<uint8_t> ImageCodec::EncodePng(int width, int height, std::span<const uint8_t> rgba) {
  std::vector<uint8_t> out;
  if (!ValidInput(width, height, rgba)) return out;
  if (stbi_write_png_to_func(Append, &out, width, height, 4, rgba.data(), width * 4) == 0) out.clear();
  return out;
}

std::vector<uint8_t> ImageCodec::EncodeJpg(int width, int height, std::span<const uint8_t> rgba, int quality) {
  std::vector<uint8_t> out;
  if (!ValidInput(width, height, rgba)) return out;
  if (stbi_write_jpg_to_func(Append, &out, width, height, 4, rgba.data(), std::clamp(quality, 1, 100)) == 0) {
    out.clear();
  }
  return out;
}

bool ImageCodec::Decode(std::span<const uint8_t> bytes, DecodedImage& out, std::string& error) {
  out = {};
  if (bytes.empty()) {
    error = "empty image data";
    return false;
  }
  if (bytes.size() > kMaxInputBytes || bytes.size() > static_cast<size_t>(INT_MAX)) {
    error = "image data too large";
    return false;
  }
  if (!IsPng(bytes) && !IsJpeg(bytes)) {
    error = "not a PNG or JPEG image";
    return false;
  }
  const int length = static_cast<int>(bytes.size());
  int w = 0;
  int h = 0;
  int channels = 0;
  if (stbi_info_from_memory(bytes.data(), length, &w, &h, &channels) == 0) {
    error = "unreadable image header";
    return false;
  }
  if (w < 1 || h < 1 || w > kMaxSide || h > kMaxSide || int64_t{w} * h > kMaxPixels) {
    error = "image size out of range";
    return false;
  }
  stbi_uc* pixels = stbi_load_from_memory(bytes.data(), length, &w, &h, &channels, 4);
  if (pixels == nullptr) {
    const char* reason = stbi_failure_reason();
    error = std::string("image decode failed: ") + (reason != nullptr ? reason : "unknown");
    return false;
  }
  // The header was checked, but the decoder reports the size it really produced.
  if (w < 1 || h < 1 || w > kMaxSide || h > kMaxSide || int64_t{w} * h > kMaxPixels) {
    stbi_image_free(pixels);
    error = "image size out of range";
    return false;
  }
  out.width = w;
  out.height = h;
  out.rgba.assign(pixels, pixels + static_cast<size_t>(w) * static_cast<size_t>(h) * 4);
  stbi_image_free(pixels);
  return true;
}

}  // namespace engine
