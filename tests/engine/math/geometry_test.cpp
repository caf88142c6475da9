/*
 * Checks the flat and solid shapes used for hit tests: rectangles, axis-aligned boxes, planes and
 * rays. Much of it is about borders, where the shapes differ: a rectangle leaves out its far edges
 * and needs shared area to overlap, while a box includes its surface and meets another by
 * touching. Negative sizes stand for the same area as positive ones.
 */
#include <gtest/gtest.h>

#include "math_test_util.h"

namespace engine {
namespace {

TEST(Rect, ContainsIncludesMinEdgesOnly) {
  const Rect r(1.0f, 2.0f, 3.0f, 4.0f);
  EXPECT_EQ(r.xMax(), 4.0f);
  EXPECT_EQ(r.yMax(), 6.0f);
  EXPECT_TRUE(Near(r.center(), Vector2(2.5f, 4.0f)));
  EXPECT_TRUE(r.Contains(Vector2(1.0f, 2.0f)));
  // x = 4 is the far edge and counts as outside, so of two rectangles side by side only one holds
  // a point on their border.
  EXPECT_FALSE(r.Contains(Vector2(4.0f, 3.0f)));
  EXPECT_FALSE(r.Contains(Vector2(2.0f, 6.0f)));
  // Dragged up-left: same area.
  const Rect flipped(4.0f, 6.0f, -3.0f, -4.0f);
  EXPECT_EQ(flipped.xMin(), 1.0f);
  EXPECT_TRUE(flipped.Contains(Vector2(2.0f, 3.0f)));
  EXPECT_EQ(Rect::MinMaxRect(1.0f, 2.0f, 4.0f, 6.0f), r);
}

TEST(Rect, OverlapsNeedsSharedArea) {
  const Rect r(0.0f, 0.0f, 2.0f, 2.0f);
  EXPECT_TRUE(r.Overlaps(Rect(1.0f, 1.0f, 2.0f, 2.0f)));
  EXPECT_TRUE(r.Overlaps(Rect(0.5f, 0.5f, 0.1f, 0.1f)));
  EXPECT_FALSE(r.Overlaps(Rect(2.0f, 0.0f, 1.0f, 1.0f)));  // touching edge
  EXPECT_FALSE(r.Overlaps(Rect(-3.0f, 0.0f, 1.0f, 1.0f)));
  // A width of -2 from x = 3 spans 1 to 3, which reaches into the square.
  EXPECT_TRUE(r.Overlaps(Rect(3.0f, 1.0f, -2.0f, 0.5f)));
}

TEST(Bounds, ClosestPointAndSqrDistance) {
  const Bounds b(Vector3(0.0f, 0.0f, 0.0f), Vector3(2.0f, 4.0f, 6.0f));
  struct Case {
    Vector3 point, closest;
    float sqrDistance;
  };
  // The box is given by centre and full size, so it reaches 1, 2 and 3 from the origin. (4, -6, 7)
  // lies 3, 4 and 4 outside: 9 + 16 + 16 = 41.
  const Case cases[] = {
      {{0.5f, -1.0f, 2.0f}, {0.5f, -1.0f, 2.0f}, 0.0f},
      {{3.0f, 0.0f, 0.0f}, {1.0f, 0.0f, 0.0f}, 4.0f},
      {{-2.0f, 5.0f, -3.0f}, {-1.0f, 2.0f, -3.0f}, 10.0f},
      {{4.0f, -6.0f, 7.0f}, {1.0f, -2.0f, 3.0f}, 41.0f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.point.ToString());
    EXPECT_TRUE(Near(b.ClosestPoint(c.point), c.closest));
    EXPECT_FLOAT_EQ(b.SqrDistance(c.point), c.sqrDistance);
    EXPECT_EQ(b.Contains(c.point), c.sqrDistance == 0.0f);
  }
  EXPECT_TRUE(b.Contains(Vector3(1.0f, 2.0f, 3.0f)));  // corner
}

TEST(Bounds, EncapsulateAndIntersect) {
  // A box of zero size still counts as a point, so growing it keeps (1, 1, 1) inside.
  Bounds b(Vector3(1.0f, 1.0f, 1.0f), Vector3::zero());
  b.Encapsulate(Vector3(-1.0f, 3.0f, 1.0f));
  EXPECT_TRUE(Near(b.min(), Vector3(-1.0f, 1.0f, 1.0f)));
  EXPECT_TRUE(Near(b.max(), Vector3(1.0f, 3.0f, 1.0f)));
  // The depth of -2 around z = 5 is read as 4 to 6, so the far side moves to 6.
  b.Encapsulate(Bounds(Vector3(0.0f, 0.0f, 5.0f), Vector3(2.0f, 2.0f, -2.0f)));
  EXPECT_TRUE(Near(b.min(), Vector3(-1.0f, -1.0f, 1.0f)));
  EXPECT_TRUE(Near(b.max(), Vector3(1.0f, 3.0f, 6.0f)));
  EXPECT_TRUE(Near(b.size(), Vector3(2.0f, 4.0f, 5.0f)));

  const Bounds unit(Vector3::zero(), Vector3(2.0f, 2.0f, 2.0f));
  EXPECT_TRUE(
      unit.Intersects(Bounds(Vector3(2.0f, 0.0f, 0.0f), Vector3(2.0f, 2.0f, 2.0f))));  // touching
  // Both boxes reach 1 from their centres, so at a distance of 2.1 a gap of 0.1 is left.
  EXPECT_FALSE(unit.Intersects(Bounds(Vector3(2.1f, 0.0f, 0.0f), Vector3(2.0f, 2.0f, 2.0f))));
  EXPECT_FALSE(unit.Intersects(Bounds(Vector3(0.0f, 0.0f, -5.0f), Vector3(2.0f, 2.0f, 2.0f))));
}

TEST(Plane, RaycastHitsInFrontOnly) {
  // The normal is brought to length 1, otherwise the distance from y = 7 to the plane at y = 2
  // would come out as 15 and not 5.
  const Plane ground(Vector3::up() * 3.0f, Vector3(0.0f, 2.0f, 0.0f));
  EXPECT_FLOAT_EQ(ground.GetDistanceToPoint(Vector3(5.0f, 7.0f, 1.0f)), 5.0f);
  EXPECT_FLOAT_EQ(ground.GetDistanceToPoint(Vector3(0.0f, -1.0f, 0.0f)), -3.0f);

  float enter = -1.0f;
  // The ray's direction is normalised too, so enter is a distance in world units: 10 - 2 = 8, not
  // 2 steps of length 4.
  const Ray down(Vector3(1.0f, 10.0f, 0.0f), Vector3(0.0f, -4.0f, 0.0f));
  EXPECT_NEAR(down.direction.magnitude(), 1.0f, 1e-6f);
  ASSERT_TRUE(ground.Raycast(down, enter));
  EXPECT_FLOAT_EQ(enter, 8.0f);
  EXPECT_TRUE(Near(down.GetPoint(enter), Vector3(1.0f, 2.0f, 0.0f)));

  const Ray slanted(Vector3(0.0f, 3.0f, 0.0f), Vector3(1.0f, -1.0f, 0.0f));
  ASSERT_TRUE(ground.Raycast(slanted, enter));
  EXPECT_TRUE(Near(slanted.GetPoint(enter), Vector3(1.0f, 2.0f, 0.0f)));

  EXPECT_FALSE(ground.Raycast(Ray(Vector3(0.0f, 10.0f, 0.0f), Vector3::up()), enter));
  // A miss still writes enter: negative when the plane lies behind the ray, 0 when the two are
  // parallel. Callers have to test the return value.
  EXPECT_FLOAT_EQ(enter, -8.0f);
  EXPECT_FALSE(ground.Raycast(Ray(Vector3(0.0f, 10.0f, 0.0f), Vector3::right()), enter));
  EXPECT_EQ(enter, 0.0f);
}

TEST(Plane, ThreePointsFollowLeftHandedCross) {
  // Clockwise seen from above (left-handed): normal points up.
  const Plane p(Vector3(0.0f, 1.0f, 0.0f), Vector3(0.0f, 1.0f, 1.0f), Vector3(1.0f, 1.0f, 0.0f));
  // The edges from the first point are (0, 0, 1) and (1, 0, 0), and their cross product is (0, 1,
  // 0). Swapping two points would turn the normal over.
  EXPECT_TRUE(Near(p.normal, Vector3::up()));
  // The distance is minus the normal's dot product with a point on the plane, so a plane above the
  // origin that faces up has a negative one.
  EXPECT_FLOAT_EQ(p.distance, -1.0f);
  EXPECT_TRUE(Near(p.ClosestPointOnPlane(Vector3(3.0f, 9.0f, -2.0f)), Vector3(3.0f, 1.0f, -2.0f)));
}

}  // namespace
}  // namespace engine
