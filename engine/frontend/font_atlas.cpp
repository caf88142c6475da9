/*
 * Loads the bytes of four font styles, bakes them into glyph textures on request and splits UTF-8
 * text into code points. Load has to succeed first, because Get returns null until the regular
 * style is held. Get then looks up a face by style and clamped size, and on a miss lets Bake
 * rasterise the glyphs, convert their metrics and upload the texture. A caller laying out text
 * passes the code points from Decode to Face::Get. Baking and destruction both make GL calls, so
 * the context owning the textures must be current for them.
 */
#include "engine/frontend/font_atlas.h"

// The implementation is built in stb_truetype_impl.cpp.
#include <stb_truetype.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "engine/core/log.h"
#include "engine/frontend/gl.h"

namespace engine {

namespace {

std::vector<unsigned char> ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return {};
  return std::vector<unsigned char>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The empty test comes first so that stb_truetype is not handed a buffer with no bytes. A negative
// offset means the data is not a recognised font; stbtt_InitFont then checks that the tables it
// needs are present.
bool IsFont(const std::vector<unsigned char>& data) {
  stbtt_fontinfo info;
  return !data.empty() && stbtt_GetFontOffsetForIndex(data.data(), 0) >= 0 &&
         stbtt_InitFont(&info, data.data(), stbtt_GetFontOffsetForIndex(data.data(), 0)) != 0;
}

}  // namespace

// The range test guards the array index: U+00E9 is 233 and reads slot 201, while 256 is replaced
// by '?' (63) and reads slot 31.
const FontAtlas::Glyph& FontAtlas::Face::Get(uint32_t codePoint) const {
  if (codePoint < static_cast<uint32_t>(kFirstChar) || codePoint >= static_cast<uint32_t>(kFirstChar + kCharCount)) {
    codePoint = '?';
  }
  return glyphs[codePoint - kFirstChar];
}

FontAtlas::~FontAtlas() {
  for (auto& [key, face] : faces_) {
    if (face->texture != 0) glDeleteTextures(1, &face->texture);
  }
}

std::string FontAtlas::DefaultPath() { return "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"; }

bool FontAtlas::Load(const std::string& path) {
  std::vector<unsigned char> regular = ReadFile(path);
  if (!IsFont(regular)) {
    Log::Error("FontAtlas: cannot read a font at " + path + " (install fonts-dejavu-core)");
    return false;
  }
  // Stored before the siblings are tried, since the loop copies this slot as their fallback and
  // loaded() tests it.
  files_[0] = std::move(regular);
  // Style siblings follow the DejaVu naming; a missing one falls back to the regular face.
  const std::filesystem::path p(path);
  // Drops the extension but keeps the directory: "/fonts/Sans.ttf" becomes "/fonts/Sans", and
  // style 1 is looked for at "/fonts/Sans-Bold.ttf".
  const std::string stem = (p.parent_path() / p.stem()).string();
  const char* suffixes[] = {"", "-Bold.ttf", "-Oblique.ttf", "-BoldOblique.ttf"};
  for (int style = 1; style < 4; ++style) {
    std::vector<unsigned char> data = ReadFile(stem + suffixes[style]);
    files_[static_cast<size_t>(style)] = IsFont(data) ? std::move(data) : files_[0];
  }
  return true;
}

const FontAtlas::Face* FontAtlas::Get(int pixels, bool bold, bool italic) {
  if (!loaded()) return nullptr;
  // Clamped before the key is built, so requests for 200 and 300 pixels share one face.
  pixels = pixels < kMinPixels ? kMinPixels : (pixels > kMaxPixels ? kMaxPixels : pixels);
  // Bold adds 1 and italic adds 2, which gives the same order as files_: both together are 3, bold
  // oblique.
  const int style = (bold ? 1 : 0) + (italic ? 2 : 0);
  // operator[] inserts a null entry for a new key. If baking fails the entry stays null, so the
  // next request tries again.
  auto& slot = faces_[{style, pixels}];
  if (!slot) {
    auto face = std::make_unique<Face>();
    if (!Bake(style, pixels, *face)) return nullptr;
    slot = std::move(face);
  }
  return slot.get();
}

bool FontAtlas::Bake(int style, int pixels, Face& face) {
  const std::vector<unsigned char>& data = files_[static_cast<size_t>(style)];
  std::array<stbtt_bakedchar, kCharCount> baked{};
  std::vector<unsigned char> bitmap;
  int side = 128;
  int fitted = -1;
  // Grow the atlas until every glyph fits.
  for (; side <= 4096; side *= 2) {
    bitmap.assign(static_cast<size_t>(side) * static_cast<size_t>(side), 0);
    // The result is positive when all the glyphs fit, and zero or negative when some did not; then
    // the side doubles, from 128 up to 4096.
    fitted = stbtt_BakeFontBitmap(data.data(), 0, static_cast<float>(pixels), bitmap.data(), side, side, kFirstChar,
                                  kCharCount, baked.data());
    if (fitted > 0) break;
  }
  if (fitted <= 0) {
    Log::Error("FontAtlas: cannot bake " + std::to_string(pixels) + " px glyphs");
    return false;
  }
  stbtt_fontinfo info;
  stbtt_InitFont(&info, data.data(), stbtt_GetFontOffsetForIndex(data.data(), 0));
  int ascent = 0;
  int descent = 0;
  int gap = 0;
  stbtt_GetFontVMetrics(&info, &ascent, &descent, &gap);
  const float scale = stbtt_ScaleForPixelHeight(&info, static_cast<float>(pixels));
  face.pixels = pixels;
  // Font units become pixels here. With ascent 1900, descent -500 and no gap at 24 pixels, scale
  // is 24 / 2400 = 0.01, giving ascent 19, descent 5 and line height 24.
  face.ascent = static_cast<float>(ascent) * scale;
  face.descent = static_cast<float>(-descent) * scale;
  face.lineHeight = static_cast<float>(ascent - descent + gap) * scale;
  const float inv = 1.0f / static_cast<float>(side);
  for (int i = 0; i < kCharCount; ++i) {
    const stbtt_bakedchar& b = baked[static_cast<size_t>(i)];
    Glyph& g = face.glyphs[static_cast<size_t>(i)];
    // The bitmap is stored top row first; it is uploaded as is, so v grows downward.
    g.x0 = b.xoff;
    g.x1 = b.xoff + static_cast<float>(b.x1 - b.x0);
    // yoff runs downward from the baseline to the glyph's top, hence the sign change. A yoff of
    // -10 and a height of 12 rows give y1 = 10 and y0 = -2.
    g.y1 = -b.yoff;
    g.y0 = -b.yoff - static_cast<float>(b.y1 - b.y0);
    g.u0 = static_cast<float>(b.x0) * inv;
    g.u1 = static_cast<float>(b.x1) * inv;
    g.v0 = static_cast<float>(b.y1) * inv;
    g.v1 = static_cast<float>(b.y0) * inv;
    g.advance = b.xadvance;
  }
  glGenTextures(1, &face.texture);
  glBindTexture(GL_TEXTURE_2D, face.texture);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, side, side, 0, GL_RED, GL_UNSIGNED_BYTE, bitmap.data());
  // No mipmaps are uploaded, and GL's default minifying filter would need them for the texture to
  // be complete.
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  // Sampled as white with the coverage in alpha, so the vertex colour tints it.
  const GLint swizzle[4] = {GL_ONE, GL_ONE, GL_ONE, GL_RED};
  glTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_RGBA, swizzle);
  return true;
}

std::vector<uint32_t> FontAtlas::Decode(std::string_view utf8) {
  std::vector<uint32_t> out;
  out.reserve(utf8.size());
  for (size_t i = 0; i < utf8.size();) {
    const auto c = static_cast<unsigned char>(utf8[i]);
    int extra = 0;
    uint32_t cp = 0;
    if (c < 0x80) {
      cp = c;
    } else if ((c & 0xE0) == 0xC0) {
      extra = 1;
      cp = c & 0x1Fu;
    } else if ((c & 0xF0) == 0xE0) {
      extra = 2;
      cp = c & 0x0Fu;
    } else if ((c & 0xF8) == 0xF0) {
      extra = 3;
      cp = c & 0x07u;
    } else {
      out.push_back('?');
      ++i;
      continue;
    }
    // The last continuation byte must lie inside the text. A lone E2 82 at the end fails here and
    // comes out as two '?', one per byte.
    bool ok = i + static_cast<size_t>(extra) < utf8.size();
    for (int k = 1; ok && k <= extra; ++k) {
      const auto next = static_cast<unsigned char>(utf8[i + static_cast<size_t>(k)]);
      if ((next & 0xC0) != 0x80) ok = false;
      // Each continuation byte adds six bits: C3 A9 starts at 3 and becomes 3 * 64 + 41 = 233,
      // U+00E9.
      cp = (cp << 6) | (next & 0x3Fu);
    }
    if (!ok) {
      out.push_back('?');
      // Skips just the lead byte, so a good character after it survives: C3 41 reads as '?' and
      // 'A'.
      ++i;
      continue;
    }
    out.push_back(cp);
    i += static_cast<size_t>(extra) + 1;
  }
  return out;
}

}  // namespace engine
