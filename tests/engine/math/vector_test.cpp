/*
 * Checks Vector2, Vector3 and Vector4: normalization, angles, interpolation, stepping, projection,
 * indexing and conversion. Many inputs are chosen where the textbook formula breaks down in float,
 * such as squares that overflow, cosines that round to 1, and opposite or parallel vectors.
 * Because vector equality itself tolerates small differences, exact zeros are checked one
 * component at a time. The damping tests run a loop in which position and velocity carry over from
 * frame to frame.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "math_test_util.h"

namespace engine {
namespace {

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kInf = std::numeric_limits<float>::infinity();

TEST(Vector, NormalizedOfZeroTinyOrNonFiniteIsExactlyZero) {
  // The third vector has a length of about 8.7e-6 and still counts as zero, so the cut-off lies
  // above that. NaN and infinity have no usable direction and give zero too, not NaN.
  const Vector3 cases[] = {
      {0.0f, 0.0f, 0.0f},     {1e-6f, 0.0f, 0.0f}, {5e-6f, -5e-6f, 5e-6f},
      {1e-30f, 1e-30f, 0.0f}, {kNaN, 1.0f, 0.0f},  {kInf, 0.0f, 0.0f},
  };
  for (const Vector3& v : cases) {
    SCOPED_TRACE(v.ToString(9));
    const Vector3 n = v.normalized();
    // Compared per component, because operator== on vectors would also accept values that are
    // merely close to zero.
    EXPECT_EQ(n.x, 0.0f);
    EXPECT_EQ(n.y, 0.0f);
    EXPECT_EQ(n.z, 0.0f);
    const Vector2 n2 = Vector2(v.x, v.y).normalized();
    EXPECT_EQ(n2.x, 0.0f);
    EXPECT_EQ(n2.y, 0.0f);
    const Vector4 n4 = Vector4(v.x, v.y, v.z, 0.0f).normalized();
    EXPECT_EQ(n4.sqrMagnitude(), 0.0f);
  }
}

TEST(Vector, NormalizedOfHugeVectorDoesNotOverflow) {
  // x * x overflows float here; the length must not.
  EXPECT_TRUE(Near(Vector3(1e20f, 0.0f, 0.0f).normalized(), Vector3::right()));
  // A 3-4-5 triangle: the length is 5e30, although its square is far beyond the float range.
  EXPECT_TRUE(Near(Vector3(3e30f, 4e30f, 0.0f).normalized(), Vector3(0.6f, 0.8f, 0.0f)));
  EXPECT_FLOAT_EQ(Vector3(3e30f, 4e30f, 0.0f).magnitude(), 5e30f);
  // The tolerance looks large but is one millionth of the result; floats near 1e20 are already
  // about 9e12 apart.
  EXPECT_TRUE(Near(Vector3::ClampMagnitude(Vector3(2e20f, 0.0f, 0.0f), 1e20f),
                   Vector3(1e20f, 0.0f, 0.0f), 1e14f));
}

// A difference of 1e-6 passes as rounding, while 1e-4 is a real difference.
TEST(Vector, EqualityToleratesRoundingOnly) {
  const Vector3 v(1.0f, 2.0f, 3.0f);
  EXPECT_TRUE(v == v + Vector3(1e-6f, -1e-6f, 0.0f));
  EXPECT_TRUE(v != v + Vector3(1e-4f, 0.0f, 0.0f));
  EXPECT_TRUE(Vector2(1.0f, 2.0f) == Vector2(1.0f, 2.000001f));
  EXPECT_FALSE(Vector2(1.0f, 2.0f) == Vector2(1.0f, 2.001f));
}

// Two neighbours in the cycle right, up, forward give the third; swapping the operands flips the
// sign. In the last check x is 2 * 6 - 3 * 5 = -3.
TEST(Vector, CrossFollowsLeftHandedAxes) {
  EXPECT_EQ(Vector3::Cross(Vector3::right(), Vector3::up()), Vector3::forward());
  EXPECT_EQ(Vector3::Cross(Vector3::up(), Vector3::forward()), Vector3::right());
  EXPECT_EQ(Vector3::Cross(Vector3::forward(), Vector3::right()), Vector3::up());
  EXPECT_EQ(Vector3::Cross(Vector3(1.0f, 2.0f, 3.0f), Vector3(4.0f, 5.0f, 6.0f)),
            Vector3(-3.0f, 6.0f, -3.0f));
}

TEST(Vector, AngleIsAccurateAndNeverNaN) {
  struct Case {
    Vector3 from, to;
    float degrees;
  };
  // The fifth pair differs by 1 in z at a length of about 17321. Only about 0.816 of that is
  // sideways, which makes 4.7e-5 radians or 0.0027 degrees. A vector that is zero or too short to
  // have a direction gives 0.
  const Case cases[] = {
      {Vector3::right(), Vector3::up(), 90.0f},
      {Vector3::right(), Vector3::left() * 5.0f, 180.0f},
      {Vector3(1.0f, 1.0f, 0.0f), Vector3(3.0f, 3.0f, 0.0f), 0.0f},
      // cos of this angle rounds to exactly 1 in float; acos would say 0.
      {Vector3(1.0f, 0.0f, 0.0f), Vector3(1.0f, 1e-4f, 0.0f), 0.0057295779f},
      {Vector3(1e4f, 1e4f, 1e4f), Vector3(1e4f, 1e4f, 1.0001e4f), 0.0027009f},
      {Vector3::zero(), Vector3::up(), 0.0f},
      {Vector3(1e-6f, 0.0f, 0.0f), Vector3::up(), 0.0f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.from.ToString(6) + " " + c.to.ToString(6));
    const float angle = Vector3::Angle(c.from, c.to);
    EXPECT_NEAR(angle, c.degrees, 1e-4f);
    // Dropping z keeps the angle only when both z values are 0, so just those rows also test the
    // Vector2 version.
    if (c.from.z == 0.0f && c.to.z == 0.0f) {
      EXPECT_NEAR(Vector2::Angle(static_cast<Vector2>(c.from), static_cast<Vector2>(c.to)),
                  c.degrees, 1e-4f);
    }
  }
}

TEST(Vector, SignedAngleMatchesRotationSense) {
  // Positive about up is the way AngleAxis(+90, up) turns forward (towards right).
  EXPECT_NEAR(Vector3::SignedAngle(Vector3::forward(), Vector3::right(), Vector3::up()), 90.0f,
              1e-4f);
  EXPECT_NEAR(Vector3::SignedAngle(Vector3::forward(), Vector3::left(), Vector3::up()), -90.0f,
              1e-4f);
  // Rotating by a known 37 degrees and measuring the turn ties the sign and size of SignedAngle to
  // AngleAxis.
  const Vector3 turned = Quaternion::AngleAxis(37.0f, Vector3::up()) * Vector3::forward();
  EXPECT_NEAR(Vector3::SignedAngle(Vector3::forward(), turned, Vector3::up()), 37.0f, 1e-3f);
  // In 2D, right to up is counter-clockwise and positive.
  EXPECT_NEAR(Vector2::SignedAngle(Vector2::right(), Vector2::up()), 90.0f, 1e-4f);
  EXPECT_NEAR(Vector2::SignedAngle(Vector2::up(), Vector2::right()), -90.0f, 1e-4f);
  // The perpendicular is a quarter turn counter-clockwise, the positive direction of the 2D angle.
  EXPECT_TRUE(Near(Vector2::Perpendicular(Vector2::right()), Vector2::up()));
}

TEST(Vector, SlerpTurnsAlongTheArcAndLerpsLength) {
  // Direction and length are interpolated separately: half of the 90 degree arc, and the mean of
  // the lengths 1 and 3. A straight Lerp would give (0.5, 0, 1.5), which is shorter and leans
  // towards forward.
  const Vector3 mid = Vector3::Slerp(Vector3::right(), Vector3::forward() * 3.0f, 0.5f);
  EXPECT_NEAR(mid.magnitude(), 2.0f, 1e-5f);
  EXPECT_NEAR(Vector3::Angle(mid, Vector3::right()), 45.0f, 1e-3f);
  EXPECT_NEAR(Vector3::Angle(mid, Vector3::forward()), 45.0f, 1e-3f);

  // Opposite vectors have no plane; the result must still be a perpendicular, not NaN.
  const Vector3 half = Vector3::Slerp(Vector3::up() * 2.0f, Vector3::down() * 4.0f, 0.5f);
  EXPECT_TRUE(AllFinite(half));
  EXPECT_NEAR(half.magnitude(), 3.0f, 1e-5f);
  EXPECT_NEAR(Vector3::Dot(half, Vector3::up()), 0.0f, 1e-5f);

  // Clamped, t = 7 stops at the end vector; unclamped, t = 2 doubles the 90 degree turn and
  // arrives at left.
  EXPECT_EQ(Vector3::Slerp(Vector3::right(), Vector3::up(), 7.0f), Vector3::up());
  EXPECT_EQ(Vector3::SlerpUnclamped(Vector3::right(), Vector3::up(), 2.0f), Vector3::left());
}

TEST(Vector, StepTowardsNeverOvershoots) {
  // The target is 5 away, so a step of 1 covers a fifth of it: (0.6, 0.8, 0).
  EXPECT_EQ(Vector3::MoveTowards(Vector3::zero(), Vector3(3.0f, 4.0f, 0.0f), 1.0f),
            Vector3(0.6f, 0.8f, 0.0f));
  EXPECT_EQ(Vector3::MoveTowards(Vector3::zero(), Vector3(3.0f, 4.0f, 0.0f), 10.0f),
            Vector3(3.0f, 4.0f, 0.0f));
  EXPECT_EQ(Vector2::MoveTowards(Vector2::zero(), Vector2(0.0f, 2.0f), 0.5f), Vector2(0.0f, 0.5f));

  // The turn limit is in radians and the length has a limit of its own: 45 of the 90 degrees, and
  // 2 grows by 0.5 to 2.5 although the target length is 4.
  const Vector3 turned = Vector3::RotateTowards(Vector3::right() * 2.0f, Vector3::forward() * 4.0f,
                                                Mathf::PI / 4.0f, 0.5f);
  EXPECT_TRUE(Near(turned, Vector3(1.0f, 0.0f, 1.0f).normalized() * 2.5f));
  EXPECT_EQ(Vector3::RotateTowards(Vector3::right(), Vector3::forward() * 4.0f, 10.0f, 10.0f),
            Vector3::forward() * 4.0f);
  // Opposite vectors leave the plane of rotation open, but the turn must still be the full 0.1
  // radians, about 5.73 degrees.
  const Vector3 fromOpposite = Vector3::RotateTowards(Vector3::up(), Vector3::down(), 0.1f, 0.0f);
  EXPECT_TRUE(AllFinite(fromOpposite));
  EXPECT_NEAR(Vector3::Angle(fromOpposite, Vector3::up()), 0.1f * Mathf::Rad2Deg, 1e-3f);
}

TEST(Vector, ProjectionAndReflection) {
  const Vector3 v(1.0f, 2.0f, 3.0f);
  // The axis need not have unit length: the dot product 10 over the squared length 25, times 5,
  // gives 2.
  EXPECT_EQ(Vector3::Project(v, Vector3(0.0f, 5.0f, 0.0f)), Vector3(0.0f, 2.0f, 0.0f));
  // A zero axis gives zero instead of a division by zero.
  EXPECT_EQ(Vector3::Project(v, Vector3::zero()), Vector3::zero());
  EXPECT_EQ(Vector3::ProjectOnPlane(v, Vector3::up() * 3.0f), Vector3(1.0f, 0.0f, 3.0f));
  EXPECT_EQ(Vector3::Reflect(Vector3(1.0f, -1.0f, 0.0f), Vector3::up()), Vector3(1.0f, 1.0f, 0.0f));
  EXPECT_EQ(Vector2::Reflect(Vector2(1.0f, -1.0f), Vector2::up()), Vector2(1.0f, 1.0f));
  // Length 5 is cut to 2, so each component is scaled by 0.4; the next vector has length 0.5 and
  // stays as it is.
  EXPECT_EQ(Vector3::ClampMagnitude(Vector3(3.0f, 4.0f, 0.0f), 2.0f), Vector3(1.2f, 1.6f, 0.0f));
  EXPECT_EQ(Vector3::ClampMagnitude(Vector3(0.3f, 0.4f, 0.0f), 2.0f), Vector3(0.3f, 0.4f, 0.0f));
}

// The vectors are changed in place and in order of priority. The normal only gets unit length, the
// tangent (1, 1, 0) then loses its part along the normal and becomes (1, 0, 0), and the binormal
// is already perpendicular to both, so it is just shortened.
TEST(Vector, OrthoNormalizeBuildsABasisEvenFromDegenerateInput) {
  Vector3 normal(0.0f, 2.0f, 0.0f);
  Vector3 tangent(1.0f, 1.0f, 0.0f);
  Vector3 binormal(0.0f, 0.0f, -3.0f);
  Vector3::OrthoNormalize(normal, tangent, binormal);
  EXPECT_EQ(normal, Vector3::up());
  EXPECT_EQ(tangent, Vector3::right());
  EXPECT_EQ(binormal, Vector3::back());

  Vector3 n2 = Vector3::forward();
  Vector3 t2 = Vector3::forward() * 2.0f;  // parallel: no information
  Vector3::OrthoNormalize(n2, t2);
  // With a parallel tangent any perpendicular unit vector is acceptable, so only length and right
  // angle are checked.
  EXPECT_NEAR(t2.magnitude(), 1.0f, 1e-6f);
  EXPECT_NEAR(Vector3::Dot(n2, t2), 0.0f, 1e-6f);
}

TEST(Vector, SmoothDampArrivesWithoutOvershoot) {
  // The motion starts at the origin, and the overshoot check below relies on that.
  Vector3 current;
  Vector3 velocity;
  const Vector3 target(4.0f, -2.0f, 1.0f);
  for (int frame = 0; frame < 600; ++frame) {
    const Vector3 next =
        Vector3::SmoothDamp(current, target, velocity, 0.25f, Mathf::Infinity, 1.0f / 60.0f);
    // Closer every frame, and never past the target along the line from the start.
    ASSERT_LE((target - next).magnitude(), (target - current).magnitude() + 1e-6f) << frame;
    // Starting from the origin, target is also the direction of travel, so a negative dot product
    // would mean the point has passed it. The small slack is for rounding.
    ASSERT_GE(Vector3::Dot(target - next, target), -1e-5f) << frame;
    current = next;
  }
  EXPECT_TRUE(Near(current, target, 1e-3f));

  Vector2 current2;
  Vector2 velocity2;
  for (int frame = 0; frame < 600; ++frame) {
    // With the speed capped at 1, the distance of about 1.41 takes at least 1.4 of the ten
    // simulated seconds, so the cap acts and the target is still reached.
    current2 =
        Vector2::SmoothDamp(current2, Vector2(1.0f, 1.0f), velocity2, 0.25f, 1.0f, 1.0f / 60.0f);
  }
  EXPECT_TRUE(Near(current2, Vector2(1.0f, 1.0f), 1e-3f));
}

// operator[] clamps a bad index to the nearest component, so -1 reads x and 7 reads z, while Get
// returns 0 for it.
TEST(Vector, IndexingIsBoundsSafe) {
  Vector3 v(1.0f, 2.0f, 3.0f);
  EXPECT_EQ(v[0], 1.0f);
  EXPECT_EQ(v[2], 3.0f);
  EXPECT_EQ(v[-1], 1.0f);
  EXPECT_EQ(v[7], 3.0f);
  EXPECT_EQ(v.Get(3), 0.0f);
  EXPECT_EQ(v.Get(-1), 0.0f);
  // operator[] hands out a reference, so the write reaches the component itself.
  v[1] = 5.0f;
  EXPECT_EQ(v.y, 5.0f);
  const Vector4 w(1.0f, 2.0f, 3.0f, 4.0f);
  EXPECT_EQ(w[9], 4.0f);
  EXPECT_EQ(w.Get(4), 0.0f);
  EXPECT_EQ(Vector2(1.0f, 2.0f).Get(2), 0.0f);
}

TEST(Vector, ConversionsDropOrZeroTheExtraComponents) {
  const Vector3 v(1.0f, 2.0f, 3.0f);
  const Vector2 flat = static_cast<Vector2>(v);
  EXPECT_EQ(flat, Vector2(1.0f, 2.0f));
  EXPECT_EQ(Vector3(flat).z, 0.0f);
  const Vector4 direction(v);
  // w = 0 makes it a direction, which a translation matrix does not move.
  EXPECT_EQ(direction.w, 0.0f);
  // w is simply dropped; there is no perspective division by 9.
  EXPECT_EQ(static_cast<Vector3>(Vector4(1.0f, 2.0f, 3.0f, 9.0f)), v);
  // ToString prints two decimals unless told otherwise.
  EXPECT_EQ(v.ToString(), "(1.00, 2.00, 3.00)");
  EXPECT_EQ(Vector2(0.5f, -1.0f).ToString(1), "(0.5, -1.0)");
}

}  // namespace
}  // namespace engine
