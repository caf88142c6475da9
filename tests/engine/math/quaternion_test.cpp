/*
 * Checks Quaternion construction, Euler conversion, composition, interpolation and its handling of
 * degenerate input. Since q and -q are the same rotation, results are mostly compared by the angle
 * between them or by what they do to a vector, not component by component. Turns are clockwise
 * looking along the axis, the right operand of a product acts first, and angles are in degrees.
 * Input that defines no rotation, such as a zero axis or a zero quaternion, is expected to give
 * the identity.
 */
#include <gtest/gtest.h>

#include "math_test_util.h"

namespace engine {
namespace {

// Each row is a quarter turn between two coordinate axes, so a flipped sign would show up as the
// opposite vector.
TEST(Quaternion, AngleAxisTurnsClockwiseLookingAlongTheAxis) {
  struct Case {
    Vector3 axis, in, out;
  };
  const Case cases[] = {
      {Vector3::up(), Vector3::forward(), Vector3::right()},
      {Vector3::right(), Vector3::forward(), Vector3::down()},
      {Vector3::forward(), Vector3::up(), Vector3::left()},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.axis.ToString());
    EXPECT_TRUE(Near(Quaternion::AngleAxis(90.0f, c.axis) * c.in, c.out));
    // The matrix form must agree with the quaternion form.
    EXPECT_TRUE(
        Near(Matrix4x4::Rotate(Quaternion::AngleAxis(90.0f, c.axis)).MultiplyVector(c.in), c.out));
  }
  // A zero axis has no direction to turn about, so the angle is ignored.
  EXPECT_EQ(Quaternion::AngleAxis(45.0f, Vector3::zero()), Quaternion::identity());
}

TEST(Quaternion, EulerAppliesZThenXThenY) {
  const Vector3 cases[] = {
      {30.0f, 0.0f, 0.0f},   {0.0f, 45.0f, 0.0f},     {0.0f, 0.0f, 60.0f},
      {10.0f, 20.0f, 30.0f}, {-75.0f, 200.0f, 95.0f}, {90.0f, 30.0f, -40.0f},
  };
  for (const Vector3& e : cases) {
    SCOPED_TRACE(e.ToString());
    // The rightmost factor acts first, so this product spells out z, then x, then y from
    // single-axis turns.
    const Quaternion expected = Quaternion::AngleAxis(e.y, Vector3::up()) *
                                Quaternion::AngleAxis(e.x, Vector3::right()) *
                                Quaternion::AngleAxis(e.z, Vector3::forward());
    EXPECT_TRUE(SameRotation(Quaternion::Euler(e), expected, 1e-3f));
  }
}

// Angles come back in [0, 360): -20 reads as 340 and 400 as 40.
TEST(Quaternion, EulerAnglesReadBackInZeroTo360) {
  EXPECT_NEAR(Quaternion::Euler(350.0f, 0.0f, 0.0f).eulerAngles().x, 350.0f, 1e-3f);
  EXPECT_NEAR(Quaternion::Euler(-10.0f, 0.0f, 0.0f).eulerAngles().x, 350.0f, 1e-3f);
  EXPECT_TRUE(Near(Quaternion::Euler(10.0f, -20.0f, 400.0f).eulerAngles(),
                   Vector3(10.0f, 340.0f, 40.0f), 1e-3f));
  EXPECT_TRUE(Near(Quaternion::identity().eulerAngles(), Vector3::zero(), 0.0f));

  struct Case {
    Vector3 euler;
    bool readsBackSame;  // false where several triples give the same rotation
  };
  // With a pitch of 90, roll and yaw turn about the same line, so {90, 30, 45} is the same
  // rotation as {90, -15, 0}; at -90 they add up instead, giving {-90, 75, 0}. Past 90 there is a
  // second triple as well: {135, 45, -60} equals {45, 225, 120}. Such rows are compared as
  // rotations only.
  const Case cases[] = {
      {{0.0f, 0.0f, 0.0f}, true},
      {{45.0f, 120.0f, 10.0f}, true},
      {{-30.0f, -170.0f, 250.0f}, true},
      {{89.0f, 10.0f, 20.0f}, true},
      {{-89.9f, 300.0f, 5.0f}, true},
      // Straight up or down the roll folds into y, so z = 0 reads back unchanged.
      {{90.0f, 30.0f, 0.0f}, true},
      {{-90.0f, 200.0f, 0.0f}, true},
      {{90.0f, 0.0f, 0.0f}, false},
      {{90.0f, 30.0f, 45.0f}, false},
      {{-90.0f, 30.0f, 45.0f}, false},
      {{270.0f, 10.0f, 0.0f}, false},
      {{89.9999f, 50.0f, 20.0f}, false},
      {{89.999f, 50.0f, 20.0f}, false},
      {{90.0005f, -238.0f, 0.8f}, false},
      {{-90.05f, 10.0f, 300.0f}, false},
      {{180.0f, 0.0f, 0.0f}, false},
      {{135.0f, 45.0f, -60.0f}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.euler.ToString(4));
    const Quaternion q = Quaternion::Euler(c.euler);
    const Vector3 back = q.eulerAngles();
    for (int i = 0; i < 3; ++i) {
      EXPECT_GE(back[i], 0.0f);
      // Strictly below 360: a tiny negative angle plus 360 can round to 360 itself.
      EXPECT_LT(back[i], 360.0f);
    }
    // This must hold for every row, whichever of the equivalent triples was read back.
    EXPECT_TRUE(SameRotation(Quaternion::Euler(back), q, 1e-2f)) << back.ToString(4);
    if (c.readsBackSame) {
      for (int i = 0; i < 3; ++i) {
        // DeltaAngle ignores whole turns, so 330 read back for -30 counts as a match.
        EXPECT_NEAR(Mathf::DeltaAngle(back[i], c.euler[i]), 0.0f, 1e-2f) << i;
      }
    }
  }
}

TEST(Quaternion, CompositionAppliesRightOperandFirst) {
  const Quaternion a = Quaternion::Euler(10.0f, 70.0f, -30.0f);
  const Quaternion b = Quaternion::AngleAxis(123.0f, Vector3(1.0f, 2.0f, -1.0f));
  const Vector3 v(0.3f, -2.0f, 5.0f);
  EXPECT_TRUE(Near((a * b) * v, a * (b * v), 1e-4f));
  // Guards the check above: these two rotations do not commute, so the wrong order must be visibly
  // off.
  EXPECT_FALSE(Near((b * a) * v, a * (b * v), 1e-2f));
  // A rotation must keep the length of the vector.
  EXPECT_NEAR((a * v).magnitude(), v.magnitude(), 1e-5f);
}

TEST(Quaternion, InverseUndoesAndIsSafeOnZero) {
  const Quaternion q = Quaternion::Euler(20.0f, 40.0f, 60.0f);
  EXPECT_TRUE(SameRotation(q * Quaternion::Inverse(q), Quaternion::identity(), 1e-3f));
  const Vector3 v(1.0f, 2.0f, 3.0f);
  EXPECT_TRUE(Near(Quaternion::Inverse(q) * (q * v), v, 1e-5f));
  // A non-unit quaternion still inverts as a quaternion.
  const Quaternion scaled(q.x * 2.0f, q.y * 2.0f, q.z * 2.0f, q.w * 2.0f);
  // Doubling the components makes the squared length 4. The conjugate alone would give w = 4 here,
  // so the inverse has to divide by the squared length to reach 1.
  const Quaternion product = scaled * Quaternion::Inverse(scaled);
  EXPECT_NEAR(product.w, 1.0f, 1e-5f);

  // Dividing by the zero length would give NaN; the identity is the fallback in all three
  // functions.
  const Quaternion zero(0.0f, 0.0f, 0.0f, 0.0f);
  EXPECT_EQ(Quaternion::Inverse(zero), Quaternion::identity());
  EXPECT_EQ(Quaternion::Normalize(zero), Quaternion::identity());
  EXPECT_EQ(zero.normalized(), Quaternion::identity());
}

TEST(Quaternion, LookRotationPointsForwardAndKeepsUp) {
  const Vector3 forwards[] = {
      {1.0f, 0.0f, 0.0f},
      {0.0f, 0.0f, -1.0f},
      {1.0f, 1.0f, 1.0f},
      {-3.0f, -0.5f, 2.0f},
  };
  for (const Vector3& f : forwards) {
    SCOPED_TRACE(f.ToString());
    const Quaternion q = Quaternion::LookRotation(f);
    EXPECT_TRUE(Near(q * Vector3::forward(), f.normalized()));
    // Right stays horizontal and up stays on the upper side.
    EXPECT_NEAR((q * Vector3::right()).y, 0.0f, 1e-5f);
    EXPECT_GT((q * Vector3::up()).y, 0.0f);
  }
  // The up hint need not be world up. This one is already perpendicular to forward, so it must be
  // met exactly.
  EXPECT_TRUE(Near(Quaternion::LookRotation(Vector3::right(), Vector3::back()) * Vector3::up(),
                   Vector3::back()));
}

TEST(Quaternion, LookRotationDegenerateInputGivesValidRotation) {
  EXPECT_EQ(Quaternion::LookRotation(Vector3::zero()), Quaternion::identity());
  // Forward along the up hint, or within 1e-9 of it, leaves no usable right axis because their
  // cross product vanishes. The roll is then arbitrary, so only the unit length and the forward
  // direction are checked.
  const Vector3 forwards[] = {Vector3::up(), Vector3::down() * 5.0f, Vector3(0.0f, 1.0f, 1e-9f)};
  for (const Vector3& f : forwards) {
    SCOPED_TRACE(f.ToString());
    const Quaternion q = Quaternion::LookRotation(f, Vector3::up());
    ASSERT_TRUE(AllFinite(q));
    EXPECT_NEAR(Quaternion::Dot(q, q), 1.0f, 1e-5f);
    EXPECT_TRUE(Near(q * Vector3::forward(), f.normalized()));
  }
  // A zero up hint is the same problem from the other side: forward must still be honoured.
  const Quaternion noUp = Quaternion::LookRotation(Vector3::right(), Vector3::zero());
  ASSERT_TRUE(AllFinite(noUp));
  EXPECT_TRUE(Near(noUp * Vector3::forward(), Vector3::right()));
}

TEST(Quaternion, FromToRotationMapsDirectionsIncludingOpposite) {
  struct Case {
    Vector3 from, to;
  };
  // Lengths are irrelevant, since only directions are mapped. Exactly opposite vectors have no
  // unique axis, and any perpendicular one is accepted.
  const Case cases[] = {
      {Vector3::forward(), Vector3::back()},
      {Vector3::up(), Vector3::down() * 3.0f},
      {Vector3::right(), Vector3::left()},
      {Vector3(1.0f, 2.0f, 3.0f), Vector3(-1.0f, -2.0f, -3.0f)},
      {Vector3(1.0f, 2.0f, 3.0f), Vector3(-2.0f, 0.5f, 4.0f)},
      {Vector3::up(), Vector3::up() * 2.0f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.from.ToString() + " -> " + c.to.ToString());
    const Quaternion q = Quaternion::FromToRotation(c.from, c.to);
    ASSERT_TRUE(AllFinite(q));
    EXPECT_TRUE(Near(q * c.from.normalized(), c.to.normalized()));
    // The rotation must be the smallest that does the job: an added twist about the target
    // direction would still map the vector but make this angle larger.
    EXPECT_NEAR(Quaternion::Angle(Quaternion::identity(), q), Vector3::Angle(c.from, c.to), 1e-2f);
  }
  EXPECT_EQ(Quaternion::FromToRotation(Vector3::zero(), Vector3::up()), Quaternion::identity());
}

TEST(Quaternion, InterpolationTakesTheShortPathAndClamps) {
  const Quaternion a = Quaternion::identity();
  const Quaternion b = Quaternion::AngleAxis(90.0f, Vector3::up());
  // The same rotation as b, but its dot product with a is negative. Without flipping the sign,
  // interpolation would go the long way round, through 270 degrees instead of 90.
  const Quaternion minusB(-b.x, -b.y, -b.z, -b.w);
  const Quaternion half = Quaternion::AngleAxis(45.0f, Vector3::up());
  EXPECT_TRUE(SameRotation(Quaternion::Slerp(a, b, 0.5f), half, 1e-3f));
  EXPECT_TRUE(SameRotation(Quaternion::Slerp(a, minusB, 0.5f), half, 1e-3f));
  EXPECT_TRUE(SameRotation(Quaternion::Slerp(a, b, 0.25f),
                           Quaternion::AngleAxis(22.5f, Vector3::up()), 1e-3f));
  EXPECT_TRUE(SameRotation(Quaternion::Slerp(a, b, 3.0f), b, 1e-3f));
  // Unclamped, t = 2 carries on along the same arc: twice 90 is 180 degrees.
  EXPECT_TRUE(SameRotation(Quaternion::SlerpUnclamped(a, b, 2.0f),
                           Quaternion::AngleAxis(180.0f, Vector3::up()), 1e-3f));

  const Quaternion lerped = Quaternion::Lerp(a, minusB, 0.5f);
  // The straight midpoint between the two quaternions has a length of only about 0.924, so Lerp
  // has to normalize. At t = 0.5 symmetry makes it agree with Slerp.
  EXPECT_NEAR(Quaternion::Dot(lerped, lerped), 1.0f, 1e-5f);
  EXPECT_TRUE(SameRotation(lerped, half, 1e-3f));
  EXPECT_TRUE(SameRotation(Quaternion::Lerp(a, b, -1.0f), a, 1e-3f));
}

TEST(Quaternion, AngleAndRotateTowards) {
  EXPECT_NEAR(Quaternion::Angle(Quaternion::AngleAxis(30.0f, Vector3::up()),
                                Quaternion::AngleAxis(100.0f, Vector3::up())),
              70.0f, 1e-3f);
  // Small angles survive: acos of a float dot would read 0 here.
  EXPECT_NEAR(
      Quaternion::Angle(Quaternion::identity(), Quaternion::AngleAxis(0.01f, Vector3::right())),
      0.01f, 1e-4f);
  const Quaternion q = Quaternion::Euler(10.0f, 20.0f, 30.0f);
  // The dot product is -1 here, so its sign must be ignored or the angle would come out as 360.
  EXPECT_NEAR(Quaternion::Angle(q, Quaternion(-q.x, -q.y, -q.z, -q.w)), 0.0f, 1e-3f);

  const Quaternion from = Quaternion::identity();
  const Quaternion to = Quaternion::AngleAxis(90.0f, Vector3(1.0f, 1.0f, 0.0f));
  const Quaternion step = Quaternion::RotateTowards(from, to, 10.0f);
  EXPECT_NEAR(Quaternion::Angle(from, step), 10.0f, 1e-3f);
  EXPECT_NEAR(Quaternion::Angle(step, to), 80.0f, 1e-3f);
  // A step larger than the 90 degrees left stops at the target.
  EXPECT_TRUE(SameRotation(Quaternion::RotateTowards(from, to, 500.0f), to));
}

TEST(Quaternion, ToAngleAxisRoundTrips) {
  const Vector3 axis = Vector3(1.0f, 2.0f, 3.0f).normalized();
  float angle = 0.0f;
  Vector3 outAxis;
  Quaternion::AngleAxis(73.0f, axis).ToAngleAxis(angle, outAxis);
  EXPECT_NEAR(angle, 73.0f, 1e-3f);
  EXPECT_TRUE(Near(outAxis, axis));

  // Both outputs still hold the 73 degree result, so the angle must really be written. The
  // identity has no axis of its own, yet the caller still gets one of unit length.
  Quaternion::identity().ToAngleAxis(angle, outAxis);
  EXPECT_EQ(angle, 0.0f);
  EXPECT_NEAR(outAxis.magnitude(), 1.0f, 1e-6f);
}

TEST(Quaternion, EqualityMeansSameRotation) {
  const Quaternion q = Quaternion::Euler(10.0f, 20.0f, 30.0f);
  EXPECT_TRUE(q == Quaternion(-q.x, -q.y, -q.z, -q.w));
  // Equality tolerates a difference of 0.01 degrees but not the full degree in the next line.
  EXPECT_TRUE(q == Quaternion::Euler(10.0f, 20.0f, 30.01f));
  EXPECT_TRUE(q != Quaternion::Euler(10.0f, 20.0f, 31.0f));
}

}  // namespace
}  // namespace engine
