#pragma once
// Linear RGBA colours as floats (Color) and packed 8-bit colours (Color32).

#include <cstdint>
#include <string>

namespace engine {

struct Color32;

struct Color {
  float r = 0.0f;
  float g = 0.0f;
  float b = 0.0f;
  float a = 0.0f;

  /// Transparent black.
  constexpr Color() = default;
  constexpr Color(float r0, float g0, float b0, float a0) : r(r0), g(g0), b(b0), a(a0) {}
  /// Opaque.
  constexpr Color(float r0, float g0, float b0) : r(r0), g(g0), b(b0), a(1.0f) {}
  /// Each channel / 255. Implicit: the widening loses nothing.
  Color(Color32 c);

  static constexpr Color white() { return {1.0f, 1.0f, 1.0f, 1.0f}; }
  static constexpr Color black() { return {0.0f, 0.0f, 0.0f, 1.0f}; }
  static constexpr Color red() { return {1.0f, 0.0f, 0.0f, 1.0f}; }
  static constexpr Color green() { return {0.0f, 1.0f, 0.0f, 1.0f}; }
  static constexpr Color blue() { return {0.0f, 0.0f, 1.0f, 1.0f}; }
  static constexpr Color yellow() { return {1.0f, 1.0f, 0.0f, 1.0f}; }
  static constexpr Color cyan() { return {0.0f, 1.0f, 1.0f, 1.0f}; }
  static constexpr Color magenta() { return {1.0f, 0.0f, 1.0f, 1.0f}; }
  static constexpr Color gray() { return {0.5f, 0.5f, 0.5f, 1.0f}; }
  static constexpr Color grey() { return gray(); }
  static constexpr Color clear() { return {0.0f, 0.0f, 0.0f, 0.0f}; }

  /// Perceived brightness (Rec. 601 weights); alpha is ignored.
  constexpr float grayscale() const { return 0.299f * r + 0.587f * g + 0.114f * b; }
  /// Largest of r, g and b.
  float maxColorComponent() const;

  /// All four channels, t clamped.
  static Color Lerp(Color a, Color b, float t);
  static Color LerpUnclamped(Color a, Color b, float t);

  /// h, s and v in [0, 1]; alpha is ignored.
  static void RGBToHSV(Color rgb, float& h, float& s, float& v);
  /// Opaque colour from hue (wrapped into [0, 1)), saturation (clamped to [0, 1]) and
  /// value. With hdr false value is clamped to [0, 1]; with hdr true it may exceed 1 for
  /// over-bright colours.
  static Color HSVToRGB(float h, float s, float v, bool hdr = true);

  std::string ToString(int decimals = 3) const;

  constexpr Color& operator+=(Color o) {
    r += o.r;
    g += o.g;
    b += o.b;
    a += o.a;
    return *this;
  }
  constexpr Color& operator-=(Color o) {
    r -= o.r;
    g -= o.g;
    b -= o.b;
    a -= o.a;
    return *this;
  }
  constexpr Color& operator*=(float s) {
    r *= s;
    g *= s;
    b *= s;
    a *= s;
    return *this;
  }
};

constexpr Color operator+(Color x, Color y) { return {x.r + y.r, x.g + y.g, x.b + y.b, x.a + y.a}; }
constexpr Color operator-(Color x, Color y) { return {x.r - y.r, x.g - y.g, x.b - y.b, x.a - y.a}; }
/// Component-wise, as when tinting.
constexpr Color operator*(Color x, Color y) { return {x.r * y.r, x.g * y.g, x.b * y.b, x.a * y.a}; }
constexpr Color operator*(Color c, float s) { return {c.r * s, c.g * s, c.b * s, c.a * s}; }
constexpr Color operator*(float s, Color c) { return {c.r * s, c.g * s, c.b * s, c.a * s}; }
constexpr Color operator/(Color c, float s) { return {c.r / s, c.g / s, c.b / s, c.a / s}; }
/// Approximate, like the vectors: squared RGBA distance below 1e-10.
constexpr bool operator==(Color x, Color y) {
  const Color d = x - y;
  return d.r * d.r + d.g * d.g + d.b * d.b + d.a * d.a < 1e-10f;
}
constexpr bool operator!=(Color x, Color y) { return !(x == y); }

/// 8 bits per channel, as stored in textures and vertex colours.
struct Color32 {
  uint8_t r = 0;
  uint8_t g = 0;
  uint8_t b = 0;
  uint8_t a = 0;

  constexpr Color32() = default;
  constexpr Color32(uint8_t r0, uint8_t g0, uint8_t b0, uint8_t a0) : r(r0), g(g0), b(b0), a(a0) {}
  /// Each channel clamped to [0, 1] and rounded to the nearest of 0..255; NaN gives 0.
  /// Implicit so a Color can be stored wherever 8-bit colours are kept.
  Color32(Color c);

  /// Channel-wise lerp, t clamped, rounded to nearest.
  static Color32 Lerp(Color32 a, Color32 b, float t);
};

constexpr bool operator==(Color32 x, Color32 y) {
  return x.r == y.r && x.g == y.g && x.b == y.b && x.a == y.a;
}
constexpr bool operator!=(Color32 x, Color32 y) { return !(x == y); }

}  // namespace engine
