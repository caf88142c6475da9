/*
 * Assembles a PNG in memory as one growing byte vector: the constructor writes the signature and
 * IHDR, later calls append chunks in call order, and finishing adds IEND. Pixels go from the
 * sampler through row packing, then into an uncompressed zlib stream, and finally into a chunk
 * with its length and CRC. Header values and chunk order are written as given, without checks, so
 * a test can also build an invalid file.
 */
#include "png_builder.h"

#include <algorithm>
#include <array>

namespace engine::testing {

namespace {

void PutBe32(std::vector<uint8_t>& out, uint32_t v) {
  for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<uint8_t>(v >> shift));
}

// Works bit by bit without a table: `0u - (crc & 1u)` is all ones when the low bit is set and zero
// otherwise, so the polynomial is applied without a branch.
uint32_t Crc32(std::span<const uint8_t> bytes) {
  uint32_t crc = 0xffffffffu;
  for (uint8_t b : bytes) {
    crc ^= b;
    for (int k = 0; k < 8; ++k) crc = (crc >> 1) ^ (0xedb88320u & (0u - (crc & 1u)));
  }
  return ~crc;
}

int Samples(uint8_t color) {
  switch (color) {
    case 2: return 3;
    case 4: return 2;
    case 6: return 4;
    default: return 1;
  }
}

// Packs one row of `width` pixels starting at (x0, y), every `dx`, MSB first.
void PackRow(const PngHeader& h, const PngBuilder::Sampler& sample, uint32_t x0, uint32_t dx, uint32_t count,
             uint32_t y, std::vector<uint8_t>& out) {
  out.push_back(0);  // filter: none
  const int channels = Samples(h.color);
  uint32_t acc = 0;
  int bits = 0;
  for (uint32_t i = 0; i < count; ++i) {
    for (int c = 0; c < channels; ++c) {
      const uint16_t v = sample(x0 + i * dx, y, c);
      if (h.depth == 16) {
        out.push_back(static_cast<uint8_t>(v >> 8));
        out.push_back(static_cast<uint8_t>(v));
        continue;
      }
      // Samples narrower than a byte gather here, first one highest: at depth 2, samples 1, 2, 3,
      // 0 become 0x6c. `v` is not masked, so a sample of 2^depth or more would spill into its
      // neighbours, and the depth must divide 8 for `bits` to land exactly on 8.
      acc = (acc << h.depth) | v;
      bits += h.depth;
      if (bits == 8) {
        out.push_back(static_cast<uint8_t>(acc));
        acc = 0;
        bits = 0;
      }
    }
  }
  // Each row ends on a byte boundary with its leftover bits at the high end: samples 1, 0, 1 at
  // depth 1 give 0xa0.
  if (bits > 0) out.push_back(static_cast<uint8_t>(acc << (8 - bits)));
}

}  // namespace

PngBuilder::PngBuilder(const PngHeader& header) : header_(header) {
  bytes_ = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
  std::vector<uint8_t> ihdr;
  PutBe32(ihdr, header.width);
  PutBe32(ihdr, header.height);
  ihdr.insert(ihdr.end(), {header.depth, header.color, 0, 0, static_cast<uint8_t>(header.interlaced ? 1 : 0)});
  Chunk("IHDR", ihdr);
}

PngBuilder& PngBuilder::Chunk(std::string_view type, std::span<const uint8_t> data) {
  PutBe32(bytes_, static_cast<uint32_t>(data.size()));
  const size_t typeAt = bytes_.size();
  bytes_.insert(bytes_.end(), type.begin(), type.end());
  bytes_.insert(bytes_.end(), data.begin(), data.end());
  // The checksum covers the type and the data but not the length, hence the start at `typeAt`.
  PutBe32(bytes_, Crc32(std::span<const uint8_t>(bytes_).subspan(typeAt)));
  return *this;
}

// Writes neither data nor checksum, so the declared length may disagree with what the caller
// appends next.
PngBuilder& PngBuilder::ChunkHeader(std::string_view type, uint32_t length) {
  PutBe32(bytes_, length);
  bytes_.insert(bytes_.end(), type.begin(), type.end());
  return *this;
}

PngBuilder& PngBuilder::ImageData(const Sampler& sample) { return Chunk("IDAT", Stored(Rows(header_, sample))); }

std::vector<uint8_t> PngBuilder::Finish() {
  // IEND stays in `bytes_` and the caller gets a copy, so a second call would add a second IEND.
  Chunk("IEND", {});
  return bytes_;
}

std::vector<uint8_t> PngBuilder::Rows(const PngHeader& h, const Sampler& sample) {
  std::vector<uint8_t> rows;
  if (!h.interlaced) {
    for (uint32_t y = 0; y < h.height; ++y) PackRow(h, sample, 0, 1, h.width, y, rows);
    return rows;
  }
  static constexpr std::array<uint32_t, 7> kX0{0, 4, 0, 2, 0, 1, 0};
  static constexpr std::array<uint32_t, 7> kY0{0, 0, 4, 0, 2, 0, 1};
  static constexpr std::array<uint32_t, 7> kDx{8, 8, 4, 4, 2, 2, 1};
  static constexpr std::array<uint32_t, 7> kDy{8, 8, 8, 4, 4, 2, 2};
  for (size_t p = 0; p < 7; ++p) {
    // A pass without columns or rows gives no bytes at all, not even a filter byte. The test also
    // keeps the unsigned subtraction below from wrapping.
    if (h.width <= kX0[p] || h.height <= kY0[p]) continue;
    // Rounds up to count a partly covered step: at width 5, pass index 5 has (5 - 1 + 1) / 2 = 2
    // pixels, columns 1 and 3.
    const uint32_t count = (h.width - kX0[p] + kDx[p] - 1) / kDx[p];
    for (uint32_t y = kY0[p]; y < h.height; y += kDy[p]) PackRow(h, sample, kX0[p], kDx[p], count, y, rows);
  }
  return rows;
}

std::vector<uint8_t> PngBuilder::Stored(std::span<const uint8_t> data) {
  std::vector<uint8_t> out{0x78, 0x01};
  size_t at = 0;
  // Runs at least once, so empty data still gets the final block the stream needs. 70000 bytes
  // give blocks of 65535 and 4465, and only the second is marked last.
  do {
    const size_t n = std::min<size_t>(data.size() - at, 65535);
    const bool last = at + n == data.size();
    out.push_back(last ? 1 : 0);
    out.push_back(static_cast<uint8_t>(n));
    out.push_back(static_cast<uint8_t>(n >> 8));
    // The length is followed by its one's complement, both low byte first, unlike the big-endian
    // checksum at the end.
    out.push_back(static_cast<uint8_t>(~n));
    out.push_back(static_cast<uint8_t>(~n >> 8));
    out.insert(out.end(), data.begin() + static_cast<std::ptrdiff_t>(at),
               data.begin() + static_cast<std::ptrdiff_t>(at + n));
    at += n;
  } while (at < data.size());
  // Adler-32 of the uncompressed data: `a` sums the bytes from 1, `b` sums the successive values
  // of `a`.
  uint32_t a = 1;
  uint32_t b = 0;
  for (uint8_t v : data) {
    a = (a + v) % 65521;
    b = (b + a) % 65521;
  }
  PutBe32(out, (b << 16) | a);
  return out;
}

}  // namespace engine::testing
