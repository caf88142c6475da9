#include "engine/render/image_codec.h"

#include <algorithm>
#include <climits>
#include <cstring>

// Declarations only: the implementations are built in stb_image_impl.cpp.
#include <stb_image.h>
#include <stb_image_write.h>

#include "engine/render/decode_budget.h"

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

bool SizeInRange(int64_t width, int64_t height) {
  return width >= 1 && height >= 1 && width <= ImageCodec::kMaxSide && height <= ImageCodec::kMaxSide &&
         width * height <= ImageCodec::kMaxPixels;
}

uint32_t ReadBe32(const uint8_t* p) {
  return (uint32_t{p[0]} << 24) | (uint32_t{p[1]} << 16) | (uint32_t{p[2]} << 8) | uint32_t{p[3]};
}

// What a PNG declares, and what the decoder's buffer of compressed data grows to.
struct PngLayout {
  int64_t width = 0;
  int64_t height = 0;
  int64_t depth = 0;
  int64_t samples = 0;  // per pixel as stored: a palette index is one
  bool interlaced = false;
  uint64_t compressedBuffer = 0;
};

// Samples per pixel of a PNG colour type, 0 for none.
int64_t PngSamples(int color) {
  switch (color) {
    case 0: return 1;  // grey
    case 2: return 3;  // RGB
    case 3: return 1;  // palette
    case 4: return 2;  // grey and alpha
    case 6: return 4;  // RGBA
    default: return 0;
  }
}

bool ReadPngHeader(const uint8_t* data, PngLayout& out, std::string& error) {
  out.width = ReadBe32(data);
  out.height = ReadBe32(data + 4);
  out.depth = data[8];
  const int color = data[9];
  out.samples = PngSamples(color);
  out.interlaced = data[12] == 1;
  const bool depthOk = out.depth == 1 || out.depth == 2 || out.depth == 4 || out.depth == 8 || out.depth == 16;
  if (!depthOk || out.samples == 0 || (color == 3 && out.depth == 16) || data[12] > 1) {
    error = "damaged PNG header";
    return false;
  }
  if (!SizeInRange(out.width, out.height)) {
    error = "image size out of range";
    return false;
  }
  return true;
}

// Walks the chunks up to IEND as the decoder will, refusing any that runs past the end of
// the data, and works out the buffer the decoder gathers the image data chunks in (it
// doubles from 4 KiB or the first chunk's length).
bool ReadPngLayout(std::span<const uint8_t> b, PngLayout& out, std::string& error) {
  bool haveHeader = false;
  uint64_t gathered = 0;
  uint64_t buffer = 0;
  size_t pos = 8;
  for (;;) {
    if (b.size() - pos < 8) {
      error = "PNG data ends before its last chunk";
      return false;
    }
    const uint64_t length = ReadBe32(&b[pos]);
    const uint8_t* type = &b[pos + 4];
    if (std::memcmp(type, "IEND", 4) == 0) break;  // the decoder reads nothing past its type
    if (length > b.size() - pos - 8 || b.size() - pos - 8 - length < 4) {
      error = "PNG chunk runs past the end of the data";
      return false;
    }
    const uint8_t* body = &b[pos + 8];
    if (std::memcmp(type, "IHDR", 4) == 0) {
      if (haveHeader || length != 13) {
        error = "damaged PNG header";
        return false;
      }
      if (!ReadPngHeader(body, out, error)) return false;
      haveHeader = true;
    } else if (!haveHeader && std::memcmp(type, "CgBI", 4) != 0) {
      error = "damaged PNG header";
      return false;
    } else if (std::memcmp(type, "IDAT", 4) == 0) {
      if (gathered + length > buffer) {
        if (buffer == 0) buffer = std::max<uint64_t>(length, 4096);
        while (gathered + length > buffer) buffer *= 2;
      }
      gathered += length;
    }
    pos += static_cast<size_t>(length) + 12;
  }
  if (!haveHeader) {
    error = "damaged PNG header";
    return false;
  }
  out.compressedBuffer = buffer;
  return true;
}

// The JPEG decoder builds each Huffman table in arrays of 256 codes without checking the
// counts a file declares, so a table of more would write past them. This walks the marker
// segments as the decoder reaches them (by their lengths, through any bytes between them
// and through the coded data of each scan up to its next marker) and refuses such a table.
// Wherever the decoder would stop on a damaged segment the walk goes on, so it never looks
// at fewer tables than the decoder does.
bool JpegTablesFit(std::span<const uint8_t> b, std::string& error) {
  // The decoder reads zeros past the end of the data.
  const auto byteAt = [&](size_t i) -> unsigned { return i < b.size() ? b[i] : 0u; };
  size_t pos = 2;  // past the start-of-image marker
  while (pos < b.size()) {
    while (pos < b.size() && b[pos] != 0xff) ++pos;
    while (pos < b.size() && b[pos] == 0xff) ++pos;
    if (pos >= b.size()) break;
    const unsigned marker = b[pos++];
    // A stuffed data byte, a restart inside coded data, or a marker without a length.
    if (marker == 0x00 || (marker >= 0xd0 && marker <= 0xd9) || marker == 0x01) continue;
    const unsigned length = (byteAt(pos) << 8) | byteAt(pos + 1);
    if (marker == 0xc4) {
      size_t at = pos + 2;
      int64_t left = int64_t{length} - 2;
      while (left > 0) {
        const unsigned q = byteAt(at++);
        if ((q >> 4) > 1 || (q & 15) > 3) break;  // the decoder refuses the table
        unsigned codes = 0;
        for (int i = 0; i < 16; ++i) codes += byteAt(at++);
        if (codes > 256) {
          error = "JPEG Huffman table of " + std::to_string(codes) + " codes";
          return false;
        }
        at += codes;
        left -= 17 + int64_t{codes};
      }
    }
    pos += std::max(length, 2u);
  }
  return true;
}

// Filtered rows of one w x h pass: each row rounded up to whole bytes, plus its filter byte.
uint64_t PngRowBytes(const PngLayout& png, int64_t w, int64_t h) {
  return static_cast<uint64_t>(((png.samples * w * png.depth + 7) / 8 + 1) * h);
}

// The most a PNG's declared size lets the decoder hold at once: the compressed data, the
// inflated rows (the decoder starts from a guess and doubles), and two images of up to four
// channels (the decoded one and its conversion to RGBA).
size_t PngBudget(const PngLayout& png) {
  uint64_t rows = 0;
  if (!png.interlaced) {
    rows = PngRowBytes(png, png.width, png.height);
  } else {
    // Adam7: seven passes, each a smaller image of its own rows.
    static constexpr int64_t kX0[7] = {0, 4, 0, 2, 0, 1, 0};
    static constexpr int64_t kY0[7] = {0, 0, 4, 0, 2, 0, 1};
    static constexpr int64_t kDx[7] = {8, 8, 4, 4, 2, 2, 1};
    static constexpr int64_t kDy[7] = {8, 8, 8, 4, 4, 2, 2};
    for (int p = 0; p < 7; ++p) {
      const int64_t w = (png.width - kX0[p] + kDx[p] - 1) / kDx[p];
      const int64_t h = (png.height - kY0[p] + kDy[p] - 1) / kDy[p];
      if (w > 0 && h > 0) rows += PngRowBytes(png, w, h);
    }
  }
  const uint64_t guess =
      static_cast<uint64_t>((png.width * png.depth + 7) / 8 * png.height * png.samples + png.height);
  uint64_t inflated = std::max<uint64_t>(guess, 1);
  while (inflated < rows) inflated *= 2;
  const uint64_t image = static_cast<uint64_t>(png.width * png.height * 4 * (png.depth == 16 ? 2 : 1));
  return static_cast<size_t>(png.compressedBuffer + inflated + 2 * image + DecodeBudget::kSlackBytes);
}

// The most a JPEG's declared size can need: up to four components, each padded to whole
// blocks of up to 32 x 32 pixels, with 16-bit coefficients beside its samples when the file
// is progressive, a line buffer each, and the RGBA result.
size_t JpegBudget(int64_t width, int64_t height) {
  constexpr int64_t kComponents = 4;
  constexpr int64_t kBlockPad = 32;
  constexpr int64_t kAlign = 15;
  const int64_t padded = (width + kBlockPad) * (height + kBlockPad);
  const int64_t component = padded * 3 + 2 * kAlign + width + 3;
  const int64_t total = kComponents * component + width * height * 4 + 1;
  return static_cast<size_t>(total) + DecodeBudget::kSlackBytes;
}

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
  const bool png = IsPng(bytes);
  if (!png && !IsJpeg(bytes)) {
    error = "not a PNG or JPEG image";
    return false;
  }
  PngLayout layout;
  if (png && !ReadPngLayout(bytes, layout, error)) return false;
  if (!png && !JpegTablesFit(bytes, error)) return false;

  const int length = static_cast<int>(bytes.size());
  int w = 0;
  int h = 0;
  int channels = 0;
  int known = 0;
  {
    DecodeBudget::Scope scope(DecodeBudget::kSlackBytes);
    known = stbi_info_from_memory(bytes.data(), length, &w, &h, &channels);
  }
  if (known == 0 || (png && (w != layout.width || h != layout.height))) {
    error = "unreadable image header";
    return false;
  }
  if (!SizeInRange(w, h)) {
    error = "image size out of range";
    return false;
  }
  if (channels < 1 || channels > 4) {
    error = "unsupported channel count " + std::to_string(channels);
    return false;
  }

  const size_t budget = png ? PngBudget(layout) : JpegBudget(w, h);
  DecodeBudget::Scope scope(budget);
  int decodedW = 0;
  int decodedH = 0;
  stbi_uc* pixels = stbi_load_from_memory(bytes.data(), length, &decodedW, &decodedH, &channels, 4);
  if (pixels == nullptr) {
    if (DecodeBudget::exceeded()) {
      error = "image data needs more memory than its declared " + std::to_string(w) + " x " + std::to_string(h) +
              " allows";
    } else {
      const char* reason = stbi_failure_reason();
      error = std::string("image decode failed: ") + (reason != nullptr ? reason : "unknown");
    }
    return false;
  }
  // The header was checked, but the decoder reports the size it really produced.
  if (decodedW != w || decodedH != h) {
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
