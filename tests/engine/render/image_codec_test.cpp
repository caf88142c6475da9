// Image decoding within bounds: every kind of PNG and JPEG still decodes, and damaged or
// hostile data (chunk lengths past the end, huge declared sizes, compressed data that
// inflates past the declared size) fails with a log line, the decoder never holding more
// than the declared size needs.

#include "engine/render/image_codec.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "engine/render/decode_budget.h"
#include "engine/render/texture2d.h"
#include "engine/testing/harness.h"
#include "png_builder.h"

namespace engine::testing {
namespace {

// A 2 x 2 PNG whose second image data chunk declares 1.4 GB: the decoder used to double
// its buffer up to 2 GiB for it before finding the data missing.
const std::vector<uint8_t> kDamagedChunkLength{
    0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a, 0x00, 0x00, 0x00, 0x0d, 0x49, 0x48, 0x44, 0x52, 0x00, 0x00,
    0x00, 0x02, 0x00, 0x00, 0x00, 0x02, 0x08, 0x06, 0x00, 0x00, 0x00, 0x72, 0xb6, 0x0d, 0x24, 0x00, 0x00, 0x00,
    0x28, 0x49, 0x44, 0x41, 0x54, 0x78, 0x9c, 0x63, 0xf8, 0xcf, 0xc0, 0xf0, 0x1f, 0x0c, 0x81, 0x34, 0x08, 0x34,
    0x00, 0x00, 0x49, 0x49, 0x09, 0x78, 0x28, 0xa0, 0xdb, 0x77, 0x00, 0x00, 0x00, 0x00, 0x49, 0x45, 0x4e, 0x02,
    0x00, 0x00, 0x00, 0x02, 0x08, 0x06, 0x00, 0x00, 0x00, 0x28, 0x49, 0x44, 0x41, 0x54, 0x00, 0x00, 0x28, 0x49,
    0x44, 0x41, 0x54, 0x78, 0x9c, 0x63, 0x0f, 0xae, 0x42, 0x60, 0x82};

void PutBe32(std::vector<uint8_t>& bytes, size_t at, uint32_t v) {
  for (size_t i = 0; i < 4; ++i) bytes[at + i] = static_cast<uint8_t>(v >> (24 - 8 * i));
}

// A real PNG of a blank 1024 x 1024 image (4 MiB of rows, a few KiB compressed) whose
// header is rewritten to claim `side` x `side`.
std::vector<uint8_t> InflationBomb(uint32_t side) {
  static const std::vector<uint8_t> blank =
      ImageCodec::EncodePng(1024, 1024, std::vector<uint8_t>(size_t{1024} * 1024 * 4));
  std::vector<uint8_t> png = blank;
  PutBe32(png, 16, side);
  PutBe32(png, 20, side);
  return png;
}

// The engine's JPEG of 8 x 8 pixels with its frame header rewritten to claim w x h.
std::vector<uint8_t> JpegClaiming(uint16_t w, uint16_t h) {
  std::vector<uint8_t> jpg = ImageCodec::EncodeJpg(8, 8, std::vector<uint8_t>(8 * 8 * 4, 128), 90);
  for (size_t i = 2; i + 9 < jpg.size(); ++i) {
    if (jpg[i] == 0xff && jpg[i + 1] == 0xc0) {
      jpg[i + 5] = static_cast<uint8_t>(h >> 8);
      jpg[i + 6] = static_cast<uint8_t>(h);
      jpg[i + 7] = static_cast<uint8_t>(w >> 8);
      jpg[i + 8] = static_cast<uint8_t>(w);
      return jpg;
    }
  }
  ADD_FAILURE() << "no frame header";
  return jpg;
}

// The engine's JPEG of 8 x 8 pixels whose first Huffman table declares 522 codes: the
// decoder's tables hold 256, and it used to write past them.
std::vector<uint8_t> JpegWithOversizedTable() {
  std::vector<uint8_t> jpg = ImageCodec::EncodeJpg(8, 8, std::vector<uint8_t>(8 * 8 * 4, 128), 90);
  for (size_t i = 2; i + 21 < jpg.size(); ++i) {
    if (jpg[i] == 0xff && jpg[i + 1] == 0xc4) {
      jpg[i + 5 + 14] = 255;  // the counts of 15- and 16-bit codes, beside its 12 others
      jpg[i + 5 + 15] = 255;
      return jpg;
    }
  }
  ADD_FAILURE() << "no Huffman table";
  return jpg;
}

// The same table added after the image's coded data, where the decoder reads more tables
// of a progressive file.
std::vector<uint8_t> JpegWithOversizedTableAfterTheScan() {
  std::vector<uint8_t> jpg = ImageCodec::EncodeJpg(8, 8, std::vector<uint8_t>(8 * 8 * 4, 128), 90);
  std::vector<uint8_t> table{0xff, 0xc4, 0x00, 0x13, 0x10};
  for (int i = 0; i < 16; ++i) table.push_back(i < 14 ? 0 : 255);
  jpg.insert(jpg.end() - 2, table.begin(), table.end());
  return jpg;
}

std::vector<uint8_t> ReadFixture(const std::string& name) {
  std::ifstream in(std::string(ZANTRIO_FIXTURES_DIR) + "/images/" + name, std::ios::binary);
  return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Starts a fresh count, so that what shows after a decode is that decode's own.
void ResetBudgetCount() { DecodeBudget::Scope fresh(0); }

TEST(ImageDecodeBounds, HostileDataFailsWithALogLineAndWithinTheDeclaredSize) {
  struct Case {
    const char* name;
    std::vector<uint8_t> bytes;
    const char* line;
  };
  const std::vector<Case> cases{
      {"image data chunk past the end", kDamagedChunkLength,
       "Texture2D.LoadImage: PNG chunk runs past the end of the data"},
      {"chunk length near 4 GiB", PngBuilder({2, 2}).ChunkHeader("IDAT", 0xfffffff0u).Finish(),
       "Texture2D.LoadImage: PNG chunk runs past the end of the data"},
      {"no end chunk", [] {
         std::vector<uint8_t> png = PngBuilder({2, 2}).Finish();
         png.resize(png.size() - 12);
         return png;
       }(),
       "Texture2D.LoadImage: PNG data ends before its last chunk"},
      {"huge declared PNG", PngBuilder({100000, 100000}).Finish(), "Texture2D.LoadImage: image size out of range"},
      {"too many PNG pixels", PngBuilder({16384, 16384}).Finish(), "Texture2D.LoadImage: image size out of range"},
      // The decoder itself refuses sides past ImageCodec::kMaxSide.
      {"huge declared JPEG", JpegClaiming(65000, 65000), "Texture2D.LoadImage: unreadable image header"},
      {"too many JPEG pixels", JpegClaiming(16384, 16384), "Texture2D.LoadImage: image size out of range"},
      {"JPEG table of too many codes", JpegWithOversizedTable(), "Texture2D.LoadImage: JPEG Huffman table of 522 codes"},
      {"JPEG table of too many codes after the scan", JpegWithOversizedTableAfterTheScan(),
       "Texture2D.LoadImage: JPEG Huffman table of 510 codes"},
      {"inflates past 2 x 2", InflationBomb(2),
       "Texture2D.LoadImage: image data needs more memory than its declared 2 x 2 allows"},
      {"inflates past 64 x 64", InflationBomb(64),
       "Texture2D.LoadImage: image data needs more memory than its declared 64 x 64 allows"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Harness h;
    Texture2D texture(3, 2);
    ResetBudgetCount();
    EXPECT_FALSE(texture.LoadImage(c.bytes));
    EXPECT_TRUE(h.Logged(c.line)) << (h.logLines().empty() ? "" : h.logLines().back().text);
    EXPECT_EQ(texture.width(), 3);
    // Nothing near what the damage claims: at most the compressed data the file holds
    // (twice, as the decoder's buffer doubles), what 64 x 64 pixels need and the slack.
    EXPECT_LE(DecodeBudget::peak(), 2 * c.bytes.size() + 4096 + 3 * 64 * 64 * 4 + DecodeBudget::kSlackBytes);
  }
}

uint16_t Levels(const PngHeader& header) { return header.depth >= 8 ? 256 : static_cast<uint16_t>(1u << header.depth); }

// The sample the builder stores, below `levels`; 16-bit samples repeat their byte.
uint16_t SampleOf(const PngHeader& header, uint32_t x, uint32_t y, int channel) {
  const uint16_t v = static_cast<uint16_t>((x * 3 + y * 5 + static_cast<uint32_t>(channel) * 7) % Levels(header));
  return header.depth == 16 ? static_cast<uint16_t>(v * 257) : v;
}

uint8_t To8Bit(const PngHeader& header, uint16_t v) {
  if (header.depth == 16) return static_cast<uint8_t>(v >> 8);
  return static_cast<uint8_t>(v * 255 / (Levels(header) - 1));
}

std::vector<uint8_t> PaletteEntry(uint16_t i) {
  return {static_cast<uint8_t>(i * 7), static_cast<uint8_t>(i * 13 + 1), static_cast<uint8_t>(i * 29 + 2)};
}

std::array<uint8_t, 4> Expected(const PngHeader& header, bool transparentPalette, uint32_t x, uint32_t y) {
  const auto s = [&](int c) { return To8Bit(header, SampleOf(header, x, y, c)); };
  switch (header.color) {
    case 0: return {s(0), s(0), s(0), 255};
    case 2: return {s(0), s(1), s(2), 255};
    case 3: {
      const uint16_t i = SampleOf(header, x, y, 0);
      const std::vector<uint8_t> rgb = PaletteEntry(i);
      return {rgb[0], rgb[1], rgb[2], transparentPalette ? static_cast<uint8_t>(255 - i) : uint8_t{255}};
    }
    case 4: return {s(0), s(0), s(0), s(1)};
    default: return {s(0), s(1), s(2), s(3)};
  }
}

TEST(ImageDecodeBounds, EveryKindOfPngStillDecodes) {
  struct Kind {
    uint8_t color;
    uint8_t depth;
    bool transparentPalette = false;
  };
  const std::vector<Kind> kinds{{0, 1}, {0, 2}, {0, 4}, {0, 8}, {0, 16}, {2, 8},  {2, 16},      {3, 1},
                                {3, 2}, {3, 4}, {3, 8}, {4, 8}, {4, 16}, {6, 8}, {6, 16}, {3, 8, true}};
  for (const Kind& kind : kinds) {
    for (bool interlaced : {false, true}) {
      for (const auto& [w, h] : std::vector<std::pair<uint32_t, uint32_t>>{{1, 1}, {3, 2}, {37, 21}, {301, 203}}) {
        const PngHeader header{w, h, kind.depth, kind.color, interlaced};
        SCOPED_TRACE("colour " + std::to_string(kind.color) + ", depth " + std::to_string(kind.depth) +
                     (interlaced ? ", interlaced " : ", ") + std::to_string(w) + " x " + std::to_string(h));
        PngBuilder png(header);
        if (kind.color == 3) {
          std::vector<uint8_t> palette;
          std::vector<uint8_t> alpha;
          for (uint16_t i = 0; i < Levels(header); ++i) {
            const std::vector<uint8_t> rgb = PaletteEntry(i);
            palette.insert(palette.end(), rgb.begin(), rgb.end());
            alpha.push_back(static_cast<uint8_t>(255 - i));
          }
          png.Chunk("PLTE", palette);
          if (kind.transparentPalette) png.Chunk("tRNS", alpha);
        }
        png.ImageData([&](uint32_t x, uint32_t y, int c) { return SampleOf(header, x, y, c); });
        DecodedImage image;
        std::string error;
        ASSERT_TRUE(ImageCodec::Decode(png.Finish(), image, error)) << error;
        ASSERT_EQ(image.width, static_cast<int>(w));
        ASSERT_EQ(image.height, static_cast<int>(h));
        for (uint32_t y = 0; y < h; ++y) {
          for (uint32_t x = 0; x < w; ++x) {
            const size_t at = (static_cast<size_t>(y) * w + x) * 4;
            const std::array<uint8_t, 4> got{image.rgba[at], image.rgba[at + 1], image.rgba[at + 2],
                                             image.rgba[at + 3]};
            ASSERT_EQ(got, Expected(header, kind.transparentPalette, x, y)) << "at " << x << ", " << y;
          }
        }
      }
    }
  }
}

TEST(ImageDecodeBounds, EveryKindOfJpegStillDecodes) {
  struct Kind {
    const char* file;
    std::array<int, 3> rgb;
  };
  // Flat colour (200, 60, 30), grey 200, and CMYK (200, 60, 30, 10) as C*K, M*K, Y*K.
  for (const Kind& kind : {Kind{"baseline_rgb_411.jpg", {200, 60, 30}}, Kind{"progressive_rgb_420.jpg", {200, 60, 30}},
                           Kind{"progressive_grey.jpg", {200, 200, 200}},
                           Kind{"progressive_cmyk_420.jpg", {200 * 10 / 255, 60 * 10 / 255, 30 * 10 / 255}}}) {
    SCOPED_TRACE(kind.file);
    const std::vector<uint8_t> bytes = ReadFixture(kind.file);
    ASSERT_FALSE(bytes.empty());
    DecodedImage image;
    std::string error;
    ASSERT_TRUE(ImageCodec::Decode(bytes, image, error)) << error;
    EXPECT_EQ(image.width, 301);
    EXPECT_EQ(image.height, 203);
    for (size_t at : {size_t{0}, (image.rgba.size() / 2) & ~size_t{3}, image.rgba.size() - 4}) {
      for (size_t c = 0; c < 3; ++c) EXPECT_NEAR(image.rgba[at + c], kind.rgb[c], 6);
      EXPECT_EQ(image.rgba[at + 3], 255);
    }
  }
}

}  // namespace
}  // namespace engine::testing
