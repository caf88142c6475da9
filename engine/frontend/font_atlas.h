#pragma once
// A TrueType font baked by stb_truetype into one glyph texture per pixel size and style
// (regular, bold, oblique, bold oblique from the font's sibling files), Latin-1 range.

#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class FontAtlas {
 public:
  static constexpr int kFirstChar = 32;
  static constexpr int kCharCount = 224;  // up to U+00FF
  static constexpr int kMinPixels = 4;
  static constexpr int kMaxPixels = 200;

  /// Plain data: where a glyph sits from the pen on the baseline (pixels, y up) and in
  /// the texture.
  struct Glyph {
    float x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    float u0 = 0, v0 = 0, u1 = 0, v1 = 0;
    float advance = 0;
  };
  /// One baked size and style.
  struct Face {
    int pixels = 0;
    unsigned texture = 0;
    float ascent = 0;   // above the baseline
    float descent = 0;  // below it, positive
    float lineHeight = 0;
    std::array<Glyph, kCharCount> glyphs{};
    /// The glyph for a code point; '?' for one outside the baked range.
    const Glyph& Get(uint32_t codePoint) const;
  };

  FontAtlas() = default;
  ~FontAtlas();
  FontAtlas(const FontAtlas&) = delete;
  FontAtlas& operator=(const FontAtlas&) = delete;

  /// The DejaVu Sans of Debian's fonts-dejavu-core.
  static std::string DefaultPath();
  /// Reads the font and its style siblings; false (logged) when the font is missing or bad.
  bool Load(const std::string& path);
  bool loaded() const { return !files_[0].empty(); }

  /// The face for a size (clamped to 4..200 pixels), baked on first use; null when no
  /// font is loaded. Needs a current GL context.
  const Face* Get(int pixels, bool bold, bool italic);

  /// Code points of UTF-8 text; malformed bytes read as '?'.
  static std::vector<uint32_t> Decode(std::string_view utf8);

 private:
  bool Bake(int style, int pixels, Face& face);

  std::array<std::vector<unsigned char>, 4> files_;  // regular, bold, oblique, bold oblique
  std::map<std::pair<int, int>, std::unique_ptr<Face>> faces_;
};

}  // namespace engine
