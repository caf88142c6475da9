/*
 * Checks the values a keyed curve gives between, at and beyond its keys, and the rules for editing
 * those keys. Evaluation relies on keys sorted by time with no two at the same time, so the
 * editing tests cover what keeps that order: sorted insertion, re-sorting on a move, and refusal
 * of taken or non-finite times. Reads past either end hold the nearest key's value.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "math_test_util.h"

namespace engine {
namespace {

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kInf = std::numeric_limits<float>::infinity();

TEST(AnimationCurve, HermiteWithScaledTangentsAndClampedEnds) {
  // Segment of 2 s: tangents are per second, so they count double over u in [0, 1].
  const AnimationCurve curve({Keyframe(1.0f, 2.0f, 0.0f, 4.0f), Keyframe(3.0f, 6.0f, -2.0f, 0.0f)});
  struct Case {
    float time, value;
  };
  // At 1.5, u is 0.25 and the tangents 4 and -2 double to 8 and -4: 0.84375 * 2 + 0.140625 * 8 +
  // 0.15625 * 6 + 0.046875 * 4 = 3.9375. NaN takes the first key's value.
  const Case cases[] = {
      {1.5f, 3.9375f}, {2.0f, 5.5f},  {1.0f, 2.0f}, {3.0f, 6.0f}, {0.0f, 2.0f},
      {-kInf, 2.0f},   {10.0f, 6.0f}, {kInf, 6.0f}, {kNaN, 2.0f},
  };
  for (const Case& c : cases) {
    EXPECT_NEAR(curve.Evaluate(c.time), c.value, 1e-5f) << c.time;
  }
}

TEST(AnimationCurve, EmptyAndSingleKey) {
  EXPECT_EQ(AnimationCurve().Evaluate(1.0f), 0.0f);
  EXPECT_EQ(AnimationCurve().Evaluate(kNaN), 0.0f);
  const AnimationCurve single({Keyframe(5.0f, 7.0f, 100.0f, -100.0f)});
  // With one key there is no segment, so its steep tangents play no part.
  for (float t : {-1e30f, 5.0f, 6.0f, kNaN}) EXPECT_EQ(single.Evaluate(t), 7.0f) << t;
}

TEST(AnimationCurve, InfiniteTangentHoldsTheLeftValue) {
  const AnimationCurve stepped(
      {Keyframe(0.0f, 1.0f, 0.0f, kInf), Keyframe(1.0f, 5.0f), Keyframe(2.0f, 9.0f, -kInf, 0.0f)});
  // One infinite tangent on either side of a segment is enough to hold the left value right up to
  // the next key.
  EXPECT_EQ(stepped.Evaluate(0.0f), 1.0f);
  EXPECT_EQ(stepped.Evaluate(0.999f), 1.0f);
  EXPECT_EQ(stepped.Evaluate(1.0f), 5.0f);
  // The right key's infinite inTangent steps the second segment too.
  EXPECT_EQ(stepped.Evaluate(1.5f), 5.0f);
  EXPECT_EQ(stepped.Evaluate(2.0f), 9.0f);
}

TEST(AnimationCurve, PresetShapes) {
  const AnimationCurve line = AnimationCurve::Linear(0.0f, 0.0f, 10.0f, 5.0f);
  for (float t : {0.0f, 2.5f, 4.0f, 9.0f}) EXPECT_NEAR(line.Evaluate(t), t * 0.5f, 1e-5f) << t;
  // Given backwards it is the same line.
  EXPECT_NEAR(AnimationCurve::Linear(10.0f, 5.0f, 0.0f, 0.0f).Evaluate(4.0f), 2.0f, 1e-5f);

  const AnimationCurve ease = AnimationCurve::EaseInOut(0.0f, 0.0f, 2.0f, 10.0f);
  EXPECT_NEAR(ease.Evaluate(1.0f), 5.0f, 1e-5f);
  // A quarter of the way: 0.25 * 0.25 * (3 - 2 * 0.25) = 0.15625.
  EXPECT_NEAR(ease.Evaluate(0.5f), 10.0f * 0.15625f, 1e-5f);  // smoothstep(0.25)

  const AnimationCurve flat = AnimationCurve::Constant(0.0f, 1.0f, 3.0f);
  EXPECT_EQ(flat.Evaluate(0.3f), 3.0f);
  // Both ends fall on the same time, which two keys can't share, so one is left.
  EXPECT_EQ(AnimationCurve::Linear(1.0f, 2.0f, 1.0f, 4.0f).length(), 1);
}

TEST(AnimationCurve, KeyEditingKeepsKeysSortedAndChecksIndices) {
  AnimationCurve curve;
  // AddKey returns the index where the key landed, or -1 if it was refused. Later insertions in
  // front shift that index.
  EXPECT_EQ(curve.AddKey(2.0f, 20.0f), 0);
  EXPECT_EQ(curve.AddKey(0.0f, 0.0f), 0);
  EXPECT_EQ(curve.AddKey(1.0f, 10.0f), 1);
  EXPECT_EQ(curve.AddKey(1.0f, 99.0f), -1);  // time taken
  EXPECT_EQ(curve.AddKey(kNaN, 1.0f), -1);
  ASSERT_EQ(curve.length(), 3);
  EXPECT_EQ(curve[1].value, 10.0f);
  EXPECT_EQ(curve.Evaluate(1.0f), 10.0f);

  // Moving the first key past the others re-sorts it.
  EXPECT_EQ(curve.MoveKey(0, Keyframe(5.0f, 50.0f)), 2);
  EXPECT_EQ(curve.key(0).time, 1.0f);
  EXPECT_EQ(curve.key(2).value, 50.0f);
  // A refused move leaves the curve as it was: key 0 is still at time 1 for the next call.
  EXPECT_EQ(curve.MoveKey(0, Keyframe(2.0f, 0.0f)), -1);  // onto another key
  EXPECT_EQ(curve.MoveKey(0, Keyframe(1.0f, 11.0f)), 0);  // onto its own time is fine
  EXPECT_EQ(curve.MoveKey(3, Keyframe(9.0f, 0.0f)), -1);

  curve.RemoveKey(-1);
  curve.RemoveKey(3);
  EXPECT_EQ(curve.length(), 3);
  // The keys are at 1, 2 and 5 here, so this drops the middle one.
  curve.RemoveKey(1);
  ASSERT_EQ(curve.length(), 2);
  EXPECT_EQ(curve.key(1).time, 5.0f);

  // A bad index reads as a zero key, not as the nearest one.
  const Keyframe missing = curve.key(7);
  EXPECT_EQ(missing.time, 0.0f);
  EXPECT_EQ(missing.value, 0.0f);
  EXPECT_EQ(curve[-1].value, 0.0f);

  // Given unsorted, with an infinite time and a repeated one; only the keys at 1 and 3 remain.
  curve.SetKeys(
      {Keyframe(3.0f, 1.0f), Keyframe(kInf, 2.0f), Keyframe(1.0f, 3.0f), Keyframe(3.0f, 4.0f)});
  ASSERT_EQ(curve.length(), 2);
  EXPECT_EQ(curve.key(0).time, 1.0f);
  EXPECT_EQ(curve.key(1).value, 1.0f);  // the first key given at t = 3 wins
}

}  // namespace
}  // namespace engine
