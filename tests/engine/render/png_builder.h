#pragma once
// Builds PNG files byte by byte for the decoder's tests: any header (true or not), any
// chunk, and image data stored uncompressed (or compressed by the engine's own encoder),
// so that every kind of PNG and every kind of damage can be made on the spot.

#include <cstdint>
#include <functional>
#include <span>
#include <string_view>
#include <vector>

namespace engine::testing {

struct PngHeader {
  uint32_t width = 1;
  uint32_t height = 1;
  uint8_t depth = 8;
  uint8_t color = 6;  ///< 0 grey, 2 RGB, 3 palette, 4 grey and alpha, 6 RGBA
  bool interlaced = false;
};

class PngBuilder {
 public:
  /// Sample `channel` of pixel (x, y), below 2^depth.
  using Sampler = std::function<uint16_t(uint32_t x, uint32_t y, int channel)>;

  /// Starts with the signature and the IHDR chunk of `header`.
  explicit PngBuilder(const PngHeader& header);

  /// Appends a chunk with its length and checksum.
  PngBuilder& Chunk(std::string_view type, std::span<const uint8_t> data);
  /// Appends a chunk header declaring `length` bytes, with whatever data follows it.
  PngBuilder& ChunkHeader(std::string_view type, uint32_t length);
  /// Appends the image's rows (each with filter byte 0, passes for interlaced images)
  /// as one IDAT chunk of stored deflate blocks.
  PngBuilder& ImageData(const Sampler& sample);
  /// Appends IEND and gives the file.
  std::vector<uint8_t> Finish();

  /// The filtered rows of the whole image, in the order the decoder reads them.
  static std::vector<uint8_t> Rows(const PngHeader& header, const Sampler& sample);
  /// `data` as a zlib stream of stored blocks.
  static std::vector<uint8_t> Stored(std::span<const uint8_t> data);

 private:
  PngHeader header_;
  std::vector<uint8_t> bytes_;
};

}  // namespace engine::testing
