/*
 * Converts colours between float, 8-bit, HSV and text forms, and blends them. Float channels may
 * lie outside [0, 1] until ToByte clamps them on the way to Color32. The HSV pair splits the hue
 * circle into six sectors: RGBToHSV finds the sector from the largest channel, and HSVToRGB
 * rebuilds the channels from the sector and the position within it.
 */
#include "engine/math/color.h"

#include <cmath>
#include <cstdio>

#include "engine/math/mathf.h"

namespace engine {

namespace {

uint8_t ToByte(float c) {
  // Written so NaN fails the first test: the cast below only ever sees [0.5, 255.5).
  if (!(c > 0.0f)) return 0;
  if (c >= 1.0f) return 255;
  // Adding 0.5 before the truncating cast rounds to nearest: 0.5 becomes 127.5 + 0.5 = 128.
  return static_cast<uint8_t>(c * 255.0f + 0.5f);
}

}  // namespace

Color::Color(Color32 c) : r(c.r / 255.0f), g(c.g / 255.0f), b(c.b / 255.0f), a(c.a / 255.0f) {}

float Color::maxColorComponent() const { return Mathf::Max({r, g, b}); }

Color Color::Lerp(Color a, Color b, float t) { return LerpUnclamped(a, b, Mathf::Clamp01(t)); }

Color Color::LerpUnclamped(Color a, Color b, float t) {
  return {std::lerp(a.r, b.r, t), std::lerp(a.g, b.g, t), std::lerp(a.b, b.b, t),
          std::lerp(a.a, b.a, t)};
}

void Color::RGBToHSV(Color rgb, float& h, float& s, float& v) {
  const float max = Mathf::Max({rgb.r, rgb.g, rgb.b});
  const float min = Mathf::Min({rgb.r, rgb.g, rgb.b});
  const float delta = max - min;
  v = max;
  s = max > 0.0f ? delta / max : 0.0f;
  // Greys have no hue, and leaving here also avoids dividing by a zero delta below.
  if (!(delta > 0.0f)) {
    h = 0.0f;
    return;
  }
  float sector;
  if (max == rgb.r) {
    sector = (rgb.g - rgb.b) / delta;
  } else if (max == rgb.g) {
    sector = (rgb.b - rgb.r) / delta + 2.0f;
  } else {
    sector = (rgb.r - rgb.g) / delta + 4.0f;
  }
  // Reds leaning to magenta give a negative sector, which the wrap fixes: (1, 0, 0.5) has sector
  // -0.5, so hue -0.083 becomes about 0.917.
  h = Mathf::Repeat(sector / 6.0f, 1.0f);
}

Color Color::HSVToRGB(float h, float s, float v, bool hdr) {
  h = Mathf::Repeat(h, 1.0f);
  s = Mathf::Clamp01(s);
  if (!hdr) v = Mathf::Clamp01(v);
  const float h6 = h * 6.0f;
  // FloorToInt maps a NaN hue to sector 0 instead of an undefined cast.
  const int sector = Mathf::FloorToInt(h6);
  // Position within the sector: q falls and t rises as f grows. Hue 0.5 with s = v = 1 gives
  // sector 3, f = 0, p = 0 and q = 1, hence cyan (0, 1, 1).
  const float f = h6 - static_cast<float>(sector);
  const float p = v * (1.0f - s);
  const float q = v * (1.0f - s * f);
  const float t = v * (1.0f - s * (1.0f - f));
  switch (sector) {
    case 0:
      return {v, t, p};
    case 1:
      return {q, v, p};
    case 2:
      return {p, v, t};
    case 3:
      return {p, q, v};
    case 4:
      return {t, p, v};
    default:
      return {v, p, q};
  }
}

std::string Color::ToString(int decimals) const {
  const int d = Mathf::Clamp(decimals, 0, 9);
  // Large enough for the longest finite floats: four of up to 50 characters each at 9 decimals,
  // plus the fixed text.
  char buffer[256];
  std::snprintf(buffer, sizeof buffer, "RGBA(%.*f, %.*f, %.*f, %.*f)", d, static_cast<double>(r), d,
                static_cast<double>(g), d, static_cast<double>(b), d, static_cast<double>(a));
  return buffer;
}

Color32::Color32(Color c) : r(ToByte(c.r)), g(ToByte(c.g)), b(ToByte(c.b)), a(ToByte(c.a)) {}

Color32 Color32::Lerp(Color32 a, Color32 b, float t) {
  // Written so NaN becomes 0: the byte cast must never see NaN.
  t = t > 0.0f ? Mathf::Min(t, 1.0f) : 0.0f;
  // With t already in [0, 1] the blend stays within 0..255, so the cast cannot overflow: 10 to 20
  // at 0.25 gives 12.5 + 0.5 = 13.
  const auto channel = [t](uint8_t from, uint8_t to) {
    return static_cast<uint8_t>(std::lerp(static_cast<float>(from), static_cast<float>(to), t) +
                                0.5f);
  };
  return {channel(a.r, b.r), channel(a.g, b.g), channel(a.b, b.b), channel(a.a, b.a)};
}

}  // namespace engine
