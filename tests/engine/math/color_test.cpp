/*
 * Pins down the colour arithmetic: RGB to HSV and back, floats to bytes and back, blending, and
 * grey values. Known inputs go through the conversions in both directions where that is possible,
 * so an error in either one shows. The rest covers values outside 0 to 1 and NaN, which must end
 * up as valid bytes.
 */
#include <gtest/gtest.h>

#include <limits>

#include "math_test_util.h"

namespace engine {
namespace {

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();

TEST(Color, RgbToHsvKnownValuesAndRoundTrip) {
  struct Case {
    Color rgb;
    float h, s, v;
  };
  // For (0.2, 0.4, 0.3) green leads and the spread is 0.2: hue (2 + 0.1 / 0.2) / 6 = 5/12,
  // saturation 0.2 / 0.4. For (1, 0, 0.5) the raw hue is -1/12, which wraps to 11/12. Greys have
  // no hue and report 0.
  const Case cases[] = {
      {Color::red(), 0.0f, 1.0f, 1.0f},
      {Color::yellow(), 1.0f / 6.0f, 1.0f, 1.0f},
      {Color::green(), 1.0f / 3.0f, 1.0f, 1.0f},
      {Color::cyan(), 0.5f, 1.0f, 1.0f},
      {Color::blue(), 2.0f / 3.0f, 1.0f, 1.0f},
      {Color::magenta(), 5.0f / 6.0f, 1.0f, 1.0f},
      {Color(1.0f, 0.0f, 0.5f), 11.0f / 12.0f, 1.0f, 1.0f},  // red side of magenta
      {Color(1.0f, 0.5f, 0.0f), 1.0f / 12.0f, 1.0f, 1.0f},
      {Color(0.2f, 0.4f, 0.3f), 5.0f / 12.0f, 0.5f, 0.4f},
      {Color::gray(), 0.0f, 0.0f, 0.5f},
      {Color::black(), 0.0f, 0.0f, 0.0f},
      {Color::white(), 0.0f, 0.0f, 1.0f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.rgb.ToString());
    // Starts outside the valid range, so an output left unwritten fails the check.
    float h = -1.0f, s = -1.0f, v = -1.0f;
    Color::RGBToHSV(c.rgb, h, s, v);
    EXPECT_NEAR(h, c.h, 1e-5f);
    EXPECT_NEAR(s, c.s, 1e-5f);
    EXPECT_NEAR(v, c.v, 1e-5f);
    EXPECT_EQ(Color::HSVToRGB(h, s, v), Color(c.rgb.r, c.rgb.g, c.rgb.b, 1.0f));
  }
}

TEST(Color, HsvToRgbWrapsHueAndClampsOnlyWithoutHdr) {
  EXPECT_EQ(Color::HSVToRGB(1.0f, 1.0f, 1.0f), Color::red());
  // A hue of -1/3 wraps to 2/3, which is blue.
  EXPECT_EQ(Color::HSVToRGB(-1.0f / 3.0f, 1.0f, 1.0f), Color::blue());
  EXPECT_EQ(Color::HSVToRGB(0.0f, 1.0f, 2.0f, true), Color(2.0f, 0.0f, 0.0f, 1.0f));
  EXPECT_EQ(Color::HSVToRGB(0.0f, 1.0f, 2.0f, false), Color::red());
  EXPECT_EQ(Color::HSVToRGB(0.5f, 3.0f, 1.0f), Color::cyan());
}

TEST(Color, Color32ConversionClampsRoundsAndSurvivesNaN) {
  struct Case {
    Color in;
    Color32 out;
  };
  // Bytes are rounded, not cut off: 0.5 * 255 = 127.5 gives 128 and 0.498 * 255 = 126.99 gives
  // 127. NaN becomes 0.
  const Case cases[] = {
      {Color(1.5f, -0.2f, kNaN, 0.5f), Color32(255, 0, 0, 128)},
      {Color(1e30f, -1e30f, 0.0f, 1.0f), Color32(255, 0, 0, 255)},
      {Color(0.498f, 0.502f, 1.0f / 255.0f, 254.6f / 255.0f), Color32(127, 128, 1, 255)},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Color32(c.in), c.out) << c.in.ToString();
  }
  // Every byte survives the trip through float.
  for (int i = 0; i < 256; ++i) {
    const uint8_t b = static_cast<uint8_t>(i);
    const Color32 original(b, b, static_cast<uint8_t>(255 - i), b);
    ASSERT_EQ(Color32(Color(original)), original) << i;
  }
  // A NaN share counts as 0 and returns the first colour.
  EXPECT_EQ(Color32::Lerp(Color32(0, 0, 0, 0), Color32(255, 100, 10, 255), kNaN),
            Color32(0, 0, 0, 0));
  EXPECT_EQ(Color32::Lerp(Color32(0, 0, 0, 0), Color32(255, 100, 10, 255), 0.5f),
            Color32(128, 50, 5, 128));
}

TEST(Color, ArithmeticLerpAndGrayscale) {
  EXPECT_EQ(Color(0.2f, 0.4f, 0.6f, 1.0f) * Color(0.5f, 0.5f, 2.0f, 0.5f),
            Color(0.1f, 0.2f, 1.2f, 0.5f));
  // Alpha is subtracted too: 1 - 1 leaves 0.
  EXPECT_EQ(Color::white() - Color::red(), Color(0.0f, 1.0f, 1.0f, 0.0f));
  EXPECT_EQ(Color::Lerp(Color::black(), Color::white(), 2.0f), Color::white());
  // Grey's alpha is 1, so going twice the way from clear gives alpha 2 while the other channels
  // reach 1.
  EXPECT_EQ(Color::LerpUnclamped(Color::clear(), Color::gray(), 2.0f),
            Color(1.0f, 1.0f, 1.0f, 2.0f));
  EXPECT_FLOAT_EQ(Color::white().grayscale(), 1.0f);
  EXPECT_GT(Color::green().grayscale(), Color::red().grayscale());
  EXPECT_GT(Color::red().grayscale(), Color::blue().grayscale());
  EXPECT_EQ(Color(), Color::clear());
}

}  // namespace
}  // namespace engine
