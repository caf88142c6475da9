// Frame time, the fixed step and the time scale.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>

#include "engine/testing/harness.h"
#include "probe.h"

namespace engine::testing {
namespace {

// Checks the engine's clocks, its fixed steps and its random numbers. A component counts fixed
// steps and notes the delta it sees in them, while the harness feeds frames of chosen length.
// Tests reset the count after a first frame, so that the component's start-up does not enter the
// result. The random tests use either the static Random calls under a harness or a generator of
// their own with a fixed seed.
class StepCounter : public Component {
 public:
  int steps = 0;
  float lastDelta = 0.0f;
  // Zero leaves the step alone; a positive value is set again from inside each fixed step.
  float changeStepTo = 0.0f;
  void FixedUpdate() override {
    ++steps;
    lastDelta = Time::deltaTime();
    if (changeStepTo > 0.0f) Time::SetFixedDeltaTime(changeStepTo);
  }
};

TEST(Time, FixedStepsFollowGameTime) {
  Harness h;
  auto* counter = GameObject::Create("A")->AddComponent<StepCounter>();
  h.Step(1, 0.02);  // Start; frame and step times line up
  counter->steps = 0;
  // Sixty frames of 1/60 s hold 1.0 / 0.02 = 50 steps, so some frames pass without one.
  h.StepSeconds(1.0, 1.0 / 60);
  EXPECT_EQ(counter->steps, 50);
  EXPECT_FLOAT_EQ(counter->lastDelta, 0.02f) << "deltaTime inside a step is the step";

  Time::SetTimeScale(0.0f);
  counter->steps = 0;
  const float before = Time::time();
  // At scale 0 neither game time nor fixed steps advance, though the unscaled delta still shows
  // the real frame length.
  h.StepSeconds(1.0, 1.0 / 64);
  EXPECT_EQ(counter->steps, 0);
  EXPECT_EQ(Time::time(), before);
  EXPECT_EQ(Time::deltaTime(), 0.0f);
  EXPECT_GT(Time::unscaledDeltaTime(), 0.0f);

  // Slow motion scales the step with the time scale: same steps per real second.
  Time::SetTimeScale(0.5f);
  // One real second is now 0.5 s of game time, and 0.5 / 0.01 gives 50 steps again.
  Time::SetFixedDeltaTime(0.01f);
  h.StepSeconds(1.0, 1.0 / 64);
  EXPECT_EQ(counter->steps, 50);
}

TEST(Time, StepChangedFromInsideAStepAppliesToTheNextOne) {
  Harness h;
  auto* counter = GameObject::Create("A")->AddComponent<StepCounter>();
  h.Step();
  counter->steps = 0;
  counter->changeStepTo = 0.05f;
  // Had the old length stayed in force, five steps (0.02 to 0.10) would have fitted into this
  // frame.
  h.Step(1, 0.1);
  // 0.0167 + 0.1: steps at 0.02 (then 0.05 each) reach 0.07; 0.12 would overshoot.
  EXPECT_EQ(counter->steps, 2);
  EXPECT_FLOAT_EQ(Time::fixedDeltaTime(), 0.05f);
}

TEST(Time, LongFrameIsCappedAndBadSettingsAreRefused) {
  Harness h;
  // The cap applies to the scaled delta; the unscaled delta and real time keep the full five
  // seconds.
  h.Step(1, 5.0);
  EXPECT_FLOAT_EQ(Time::deltaTime(), 1.0f / 3.0f);
  EXPECT_FLOAT_EQ(Time::unscaledDeltaTime(), 5.0f);
  EXPECT_FLOAT_EQ(Time::realtimeSinceStartup(), 5.0f);

  for (float bad : {-1.0f, std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity()}) {
    Time::SetTimeScale(bad);
    Time::SetFixedDeltaTime(bad);
  }
  // Zero is refused for the step but is a valid time scale, so it is tried on the step alone.
  Time::SetFixedDeltaTime(0.0f);
  EXPECT_EQ(Time::timeScale(), 1.0f);
  EXPECT_FLOAT_EQ(Time::fixedDeltaTime(), 0.02f);
  // Three bad values on two setters and the zero step: 3 * 2 + 1 = 7 lines. The capped frame logs
  // nothing.
  EXPECT_EQ(h.logLines().size(), 7u);
}

TEST(Random, SeededSequencesRepeatAndRangesHoldTheirEnds) {
  Harness h;
  Random::InitState(42);
  std::vector<int> first;
  for (int i = 0; i < 20; ++i) first.push_back(Random::Range(0, 1000));
  Random::InitState(42);
  for (int i = 0; i < 20; ++i) EXPECT_EQ(Random::Range(0, 1000), first[static_cast<size_t>(i)]);

  // An integer range with equal or reversed ends yields its first argument.
  EXPECT_EQ(Random::Range(5, 5), 5);
  EXPECT_EQ(Random::Range(7, 3), 7);
  bool sawLow = false;
  bool sawHigh = false;
  for (int i = 0; i < 2000; ++i) {
    const int v = Random::Range(0, 3);
    // The upper end of an integer range is left out, so 0 to 3 must yield 0 and 2 but not 3; a
    // float range may return both of its ends.
    ASSERT_TRUE(v >= 0 && v < 3);
    sawLow |= v == 0;
    sawHigh |= v == 2;
    const float f = Random::Range(-1.0f, 1.0f);
    ASSERT_TRUE(f >= -1.0f && f <= 1.0f);
  }
  EXPECT_TRUE(sawLow && sawHigh);
  EXPECT_EQ(Random::Range(2.0f, 2.0f), 2.0f);
  // The margin allows for rounding when the length is computed.
  EXPECT_LE(Random::insideUnitSphere().magnitude(), 1.0f + 1e-6f);
  EXPECT_NEAR(Random::onUnitSphere().magnitude(), 1.0f, 1e-5f);
  EXPECT_LE(Random::insideUnitCircle().magnitude(), 1.0f + 1e-6f);
}

// Bounds more than the largest float apart used to overflow the span to infinity.
TEST(Random, FloatRangeHoldsBoundsHoweverFarApart) {
  constexpr float kMax = std::numeric_limits<float>::max();
  const struct {
    // The first two rows span twice the largest float, the second with its ends reversed; the
    // others span one and a half times it. All of them straddle zero, which the sign checks below
    // rely on.
    float a, b;
  } cases[] = {{-kMax, kMax}, {kMax, -kMax}, {-kMax, 0.5f * kMax}, {-0.75f * kMax, 0.75f * kMax}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.a) + " .. " + std::to_string(c.b));
    RandomGenerator random(42);
    bool sawBelowZero = false;
    bool sawAboveZero = false;
    for (int i = 0; i < 1000; ++i) {
      const float f = random.Range(c.a, c.b);
      ASSERT_TRUE(std::isfinite(f)) << f;
      ASSERT_TRUE(f >= std::min(c.a, c.b) && f <= std::max(c.a, c.b)) << f;
      sawBelowZero |= f < 0.0f;
      sawAboveZero |= f > 0.0f;
    }
    EXPECT_TRUE(sawBelowZero && sawAboveZero) << "draws spread over the whole range";
  }
}

// Seeded games replay: ordinary bounds draw exactly what they always did.
TEST(Random, FloatRangeKeepsItsSequenceForOrdinaryBounds) {
  // One generator serves all five calls, so their order is part of the expectation: a call that
  // drew more or fewer numbers would shift the ones after it. The comparisons are exact.
  RandomGenerator random(42);
  EXPECT_EQ(random.Range(-1.0f, 1.0f), -0.172596633f);
  EXPECT_EQ(random.Range(0.0f, 360.0f), 349.123413f);
  EXPECT_EQ(random.Range(5.0f, -2.5f), 4.97011995f);
  EXPECT_EQ(random.Range(-1000.0f, 1000.0f), 79.074707f);
  EXPECT_EQ(random.Range(0.1f, 0.3f), 0.230016768f);
}

}  // namespace
}  // namespace engine::testing
