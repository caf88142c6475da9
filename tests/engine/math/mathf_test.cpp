/*
 * Checks the scalar Mathf helpers, mostly with tables of inputs and expected results looped over
 * under a SCOPED_TRACE or message naming the row. The weight is on the edges: NaN, infinities,
 * integer overflow, negative time, angle wrap-around and zero-width ranges. Exact results use
 * EXPECT_EQ, while results that go through rounding get a tolerance. The damping test is the
 * stateful one, feeding position and velocity from each call into the next.
 */
#include <gtest/gtest.h>

#include <cfenv>
#include <climits>
#include <cmath>
#include <limits>

#include "math_test_util.h"

namespace engine {
namespace {

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kInf = std::numeric_limits<float>::infinity();

TEST(Mathf, EpsilonIsTheSmallestPositiveFloat) {
  // This is the smallest subnormal, about 1.4e-45, and not the gap between 1 and the next float
  // that FLT_EPSILON describes.
  EXPECT_EQ(Mathf::Epsilon, std::nextafter(0.0f, 1.0f));
}

// One input with the result expected from each of the four conversions.
struct IntConversionCase {
  float in;
  int round, floor, ceil, trunc;
};

// Ties go to the even neighbour, so 0.5 gives 0 while 1.5 and 2.5 both give 2. NaN gives 0 and
// values out of range stop at INT_MAX or INT_MIN; a bare cast of any of these to int would be
// undefined behaviour.
TEST(Mathf, FloatToIntConversionsRoundAsDocumentedAndSaturate) {
  const IntConversionCase cases[] = {
      {0.5f, 0, 0, 1, 0},
      {1.5f, 2, 1, 2, 1},
      {2.5f, 2, 2, 3, 2},
      {-0.5f, 0, -1, 0, 0},
      {-1.5f, -2, -2, -1, -1},
      {-2.7f, -3, -3, -2, -2},
      {2.4999998f, 2, 2, 3, 2},
      {kNaN, 0, 0, 0, 0},
      {kInf, INT_MAX, INT_MAX, INT_MAX, INT_MAX},
      {-kInf, INT_MIN, INT_MIN, INT_MIN, INT_MIN},
      {1e20f, INT_MAX, INT_MAX, INT_MAX, INT_MAX},
      {-1e20f, INT_MIN, INT_MIN, INT_MIN, INT_MIN},
      // The largest float below 2^31 still fits, and -2^31 is exactly INT_MIN.
      {2147483520.0f, 2147483520, 2147483520, 2147483520, 2147483520},
      {2147483648.0f, INT_MAX, INT_MAX, INT_MAX, INT_MAX},
      {-2147483648.0f, INT_MIN, INT_MIN, INT_MIN, INT_MIN},
  };
  for (const IntConversionCase& c : cases) {
    SCOPED_TRACE(c.in);
    EXPECT_EQ(Mathf::RoundToInt(c.in), c.round);
    EXPECT_EQ(Mathf::FloorToInt(c.in), c.floor);
    EXPECT_EQ(Mathf::CeilToInt(c.in), c.ceil);
    EXPECT_EQ(Mathf::TruncToInt(c.in), c.trunc);
  }
}

TEST(Mathf, RoundHalvesToEvenWhateverTheRoundingMode) {
  // The rounding mode is state of the whole thread, so it is put back after the loop; otherwise
  // later tests would run under the last mode set.
  const int saved = std::fegetround();
  for (int mode : {FE_TONEAREST, FE_UPWARD, FE_DOWNWARD, FE_TOWARDZERO}) {
    ASSERT_EQ(std::fesetround(mode), 0);
    // A rounding call that obeyed the current mode would give 3 here under FE_UPWARD, and -3 for
    // -2.4 under FE_DOWNWARD.
    EXPECT_EQ(Mathf::Round(2.5f), 2.0f) << mode;
    EXPECT_EQ(Mathf::Round(3.5f), 4.0f) << mode;
    EXPECT_EQ(Mathf::Round(-2.5f), -2.0f) << mode;
    EXPECT_EQ(Mathf::Round(2.6f), 3.0f) << mode;
    EXPECT_EQ(Mathf::Round(-2.4f), -2.0f) << mode;
    EXPECT_EQ(Mathf::RoundToInt(0.5f), 0) << mode;
  }
  std::fesetround(saved);
  EXPECT_TRUE(std::isnan(Mathf::Round(kNaN)));
}

// The rows sit on both sides of the limits. -1 - INT_MIN is exactly INT_MAX and needs no clamping,
// but 0 - INT_MIN is one more and must saturate. Subtracting by adding -b would fail on these
// rows, because -INT_MIN does not fit in an int.
TEST(Mathf, SaturatingMoneyArithmetic) {
  struct Case {
    int a, b, sum, difference;
  };
  const Case cases[] = {
      {INT_MAX - 5, 10, INT_MAX, INT_MAX - 15},
      {INT_MAX, INT_MAX, INT_MAX, 0},
      {INT_MIN + 1, -5, INT_MIN, INT_MIN + 6},
      {-1, INT_MIN, INT_MIN, INT_MAX},
      {0, INT_MIN, INT_MIN, INT_MAX},
      {INT_MIN, 1, INT_MIN + 1, INT_MIN},
      {100, -50, 50, 150},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.a << ", " << c.b);
    EXPECT_EQ(Mathf::SaturatingAdd(c.a, c.b), c.sum);
    EXPECT_EQ(Mathf::SaturatingSub(c.a, c.b), c.difference);
  }
  // The true magnitude is 2^31, one more than an int can hold, so it saturates as well.
  EXPECT_EQ(Mathf::Abs(INT_MIN), INT_MAX);
}

TEST(Mathf, SignTreatsZeroAsPositive) {
  EXPECT_EQ(Mathf::Sign(0.0f), 1.0f);
  EXPECT_EQ(Mathf::Sign(-0.0f), 1.0f);
  EXPECT_EQ(Mathf::Sign(-1e-30f), -1.0f);
}

// The range is (-180, 180]. A half turn is reported as +180 in both directions, so 0 to -180 gives
// 180, while 0 to 181 is shorter backwards and gives -179.
TEST(Mathf, DeltaAngleIsShortestInHalfOpenRange) {
  struct Case {
    float current, target, delta;
  };
  const Case cases[] = {
      {350.0f, 10.0f, 20.0f}, {10.0f, 350.0f, -20.0f}, {0.0f, 180.0f, 180.0f},
      {180.0f, 0.0f, 180.0f}, {0.0f, -180.0f, 180.0f}, {720.0f, 0.0f, 0.0f},
      {-90.0f, 630.0f, 0.0f}, {0.0f, 181.0f, -179.0f},
  };
  for (const Case& c : cases) {
    EXPECT_NEAR(Mathf::DeltaAngle(c.current, c.target), c.delta, 1e-4f)
        << c.current << " -> " << c.target;
  }
  // Both go the short way through 0/360.
  EXPECT_NEAR(Mathf::Repeat(Mathf::LerpAngle(350.0f, 10.0f, 0.5f), 360.0f), 0.0f, 1e-4f);
  EXPECT_NEAR(Mathf::MoveTowardsAngle(350.0f, 10.0f, 5.0f), 355.0f, 1e-4f);
  // The step of 50 exceeds the 20 degrees left, so the target comes back as passed in: 10, not the
  // equivalent 370.
  EXPECT_EQ(Mathf::MoveTowardsAngle(350.0f, 10.0f, 50.0f), 10.0f);
}

// For t = -1 and length 3, Repeat adds one length and gives 2. PingPong has a period of twice the
// length, so -1 is the same as 5, which is 2 past the peak at 3 and reads 3 - 2 = 1.
TEST(Mathf, RepeatAndPingPongWrapNegativeTime) {
  struct Case {
    float t, length, repeat, pingPong;
  };
  const Case cases[] = {
      {-1.0f, 3.0f, 2.0f, 1.0f}, {7.0f, 3.0f, 1.0f, 1.0f},  {-3.0f, 3.0f, 0.0f, 3.0f},
      {4.0f, 3.0f, 1.0f, 2.0f},  {-4.0f, 3.0f, 2.0f, 2.0f}, {6.0f, 3.0f, 0.0f, 0.0f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.t);
    EXPECT_NEAR(Mathf::Repeat(c.t, c.length), c.repeat, 1e-6f);
    EXPECT_NEAR(Mathf::PingPong(c.t, c.length), c.pingPong, 1e-6f);
  }
  // A tiny negative wraps to just below length, which rounds to length in float: the
  // result must still stay inside [0, length).
  const float r = Mathf::Repeat(-1e-7f, 360.0f);
  // Floats near 360 are about 3e-5 apart, so 360 - 1e-7 rounds to 360 itself, which the upper
  // bound excludes.
  EXPECT_GE(r, 0.0f);
  EXPECT_LT(r, 360.0f);
}

// A difference of 0.5 passes at 1e6, yet 1e-5 fails at 1. A purely relative tolerance shrinks to
// nothing at zero, so a tiny absolute floor takes over there: it admits Epsilon but not 1e-40.
TEST(Mathf, ApproximatelyIsRelativeWithAFloorAtZero) {
  EXPECT_TRUE(Mathf::Approximately(1.0f, 1.0f + 1e-7f));
  EXPECT_FALSE(Mathf::Approximately(1.0f, 1.00001f));
  EXPECT_TRUE(Mathf::Approximately(1e6f, 1e6f + 0.5f));
  EXPECT_TRUE(Mathf::Approximately(0.0f, Mathf::Epsilon));
  EXPECT_FALSE(Mathf::Approximately(0.0f, 1e-40f));
}

// In the first check 0.1 - 1e8 rounds to -1e8, so the naive formula would return 0 instead of 0.1.
TEST(Mathf, InterpolationEndsAndClamping) {
  // Exact end even when the naive a + (b - a) * t would round it away.
  EXPECT_EQ(Mathf::Lerp(1e8f, 0.1f, 1.0f), 0.1f);
  EXPECT_EQ(Mathf::Lerp(0.0f, 10.0f, 2.0f), 10.0f);
  EXPECT_EQ(Mathf::LerpUnclamped(0.0f, 10.0f, 2.0f), 20.0f);
  // A range of zero width gives 0 instead of dividing by zero.
  EXPECT_EQ(Mathf::InverseLerp(3.0f, 3.0f, 5.0f), 0.0f);
  EXPECT_EQ(Mathf::InverseLerp(2.0f, 4.0f, 3.0f), 0.5f);
  EXPECT_EQ(Mathf::InverseLerp(2.0f, 4.0f, 9.0f), 1.0f);
  // With t = 0.25, t * t * (3 - 2t) is 0.0625 * 2.5 = 0.15625, scaled here by 10.
  EXPECT_FLOAT_EQ(Mathf::SmoothStep(0.0f, 10.0f, 0.25f), 1.5625f);
  EXPECT_EQ(Mathf::SmoothStep(0.0f, 10.0f, -1.0f), 0.0f);
  EXPECT_EQ(Mathf::MoveTowards(0.0f, 1.0f, 5.0f), 1.0f);
  // The step is a magnitude; its direction comes from the target.
  EXPECT_EQ(Mathf::MoveTowards(0.0f, -10.0f, 3.0f), -3.0f);
}

// Rounding can push a cosine just past 1, where std::acos and std::asin return NaN. Such input
// must behave as exactly 1 or -1.
TEST(Mathf, AcosAndAsinClampRoundedInput) {
  EXPECT_EQ(Mathf::Acos(1.0000001f), 0.0f);
  EXPECT_FLOAT_EQ(Mathf::Acos(-1.0000001f), Mathf::PI);
  EXPECT_FLOAT_EQ(Mathf::Asin(1.0000001f), Mathf::PI / 2.0f);
}

TEST(Mathf, SmoothDampArrivesWithoutOvershootAndRespectsMaxSpeed) {
  const float dt = 1.0f / 60.0f;
  float current = 0.0f;
  float velocity = 0.0f;
  // 600 frames are ten seconds, over thirty smooth times, so the value has long settled by the
  // end.
  for (int frame = 0; frame < 600; ++frame) {
    // The call updates velocity in place, and the same variable must be passed every frame for the
    // motion to stay smooth. The speed limit of 20 allows about 0.333 per frame.
    const float next = Mathf::SmoothDamp(current, 10.0f, velocity, 0.3f, 20.0f, dt);
    ASSERT_LE(next, 10.0f) << frame;
    ASSERT_GE(next, current) << frame;
    ASSERT_LE(next - current, 20.0f * dt + 1e-4f) << frame;
    current = next;
  }
  EXPECT_NEAR(current, 10.0f, 1e-3f);
  EXPECT_NEAR(velocity, 0.0f, 1e-2f);

  // No time passing changes nothing; a zero smooth time must not divide by zero.
  velocity = 3.0f;
  EXPECT_EQ(Mathf::SmoothDamp(1.0f, 5.0f, velocity, 0.3f, Mathf::Infinity, 0.0f), 1.0f);
  EXPECT_EQ(velocity, 3.0f);
  const float snapped = Mathf::SmoothDamp(1.0f, 5.0f, velocity, 0.0f, Mathf::Infinity, dt);
  EXPECT_TRUE(std::isfinite(snapped) && std::isfinite(velocity));
  EXPECT_NEAR(snapped, 5.0f, 1e-3f);
}

// Zero and negative input round to 1 but are not powers of two themselves. 3 lies midway between 2
// and 4 and goes up. For INT_MAX the next power, 2^31, does not fit, so the result stops at 2^30.
TEST(Mathf, PowersOfTwo) {
  struct Case {
    int in, next, closest;
    bool is;
  };
  const Case cases[] = {
      {-8, 1, 1, false},        {0, 1, 1, false},          {1, 1, 1, true},
      {3, 4, 4, false},         {5, 8, 4, false},          {7, 8, 8, false},
      {1024, 1024, 1024, true}, {1025, 2048, 1024, false}, {INT_MAX, 1 << 30, 1 << 30, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.in);
    EXPECT_EQ(Mathf::NextPowerOfTwo(c.in), c.next);
    EXPECT_EQ(Mathf::ClosestPowerOfTwo(c.in), c.closest);
    EXPECT_EQ(Mathf::IsPowerOfTwo(c.in), c.is);
  }
}

TEST(Mathf, MinMaxOfLists) {
  EXPECT_EQ(Mathf::Max({3.0f, -1.0f, 7.0f}), 7.0f);
  EXPECT_EQ(Mathf::Min({3, -1, 7}), -1);
  // The list type is spelled out because bare braces carry no element type. An empty list gives 0.
  EXPECT_EQ(Mathf::Min(std::initializer_list<float>{}), 0.0f);
}

}  // namespace
}  // namespace engine
