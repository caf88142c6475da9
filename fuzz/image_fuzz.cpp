// Images come from the device (saved photos) and may be damaged. Besides not crashing,
// an accepted image must have the pixels its size says, and encode and decode again to
// the same pixels.
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

#include "engine/render/image_codec.h"

namespace {
void Require(bool condition) {
  if (!condition) __builtin_trap();
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  engine::DecodedImage image;
  std::string error;
  if (!engine::ImageCodec::Decode(std::span<const uint8_t>(data, size), image, error)) {
    Require(!error.empty());
    return 0;
  }
  Require(image.width >= 1 && image.height >= 1);
  Require(image.rgba.size() == static_cast<size_t>(image.width) * static_cast<size_t>(image.height) * 4);
  // Keep the round trip cheap on large inputs.
  if (image.rgba.size() > (size_t{1} << 20)) return 0;
  const auto png = engine::ImageCodec::EncodePng(image.width, image.height, image.rgba);
  Require(!png.empty());
  engine::DecodedImage again;
  Require(engine::ImageCodec::Decode(png, again, error));
  Require(again.width == image.width && again.height == image.height && again.rgba == image.rgba);
  return 0;
}
