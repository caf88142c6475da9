// The mesh-free walker in the booted city: it stands when the player is far or once it
// arrived, and steps aside around what blocks it.

#include <gtest/gtest.h>

#include "engine/physics/box_collider.h"
#include "game/city/npc_walk.h"
#include "tests/game/city/people_city.h"

namespace game::testing {
namespace {

using engine::Vector3;

// Puts walkers built from bare objects through simulated frames and reads the outcome from their
// public fields, their positions and the log. A walker starts out facing its goal, with its
// destination and its current target as two separate points at the same place, and obstacles are
// added before any time passes. The first three tests run in the booted city, where the distance
// to the player matters; the last needs only the harness and an open stretch of ground.
NPCWalk* Walker(Vector3 from, Vector3 to) {
  engine::GameObject* object = engine::GameObject::Create("TestWalker");
  object->transform()->SetPosition(from);
  object->transform()->LookAt(to);
  auto* walk = object->AddComponent<NPCWalk>();
  auto point = [](Vector3 at) {
    engine::GameObject* p = engine::GameObject::Create("WalkPoint");
    p->transform()->SetPosition(at);
    return p->transform();
  };
  walk->destination = point(to);
  walk->currTarget = point(to);
  walk->box = engine::GameObject::Create("WalkHeading");
  return walk;
}

void Wall(Vector3 centre, Vector3 size) {
  engine::GameObject* wall = engine::GameObject::Create("Wall");
  wall->transform()->SetPosition(centre);
  wall->transform()->SetLocalScale(size);
  wall->AddComponent<engine::BoxCollider>();
}

TEST(Walkers, AWalkerStandsWhenThePlayerIsFarAndOnceItArrived) {
  PeopleCity city;
  ASSERT_TRUE(city.Ready());
  NPCWalk* far = Walker({-40, 0.1f, -60}, {-40, 0.1f, -90});
  // Only 6 m to go, so the six seconds waited below are enough to finish the walk.
  NPCWalk* near = Walker({-30, 0.1f, -10}, {-30, 0.1f, -16});
  const Vector3 farFrom = far->transform()->position();
  city.Wait(6.0);
  EXPECT_EQ(far->transform()->position(), farFrom) << "beyond 50 m of the player";
  EXPECT_TRUE(near->destinationReached);
  const Vector3 arrived = near->transform()->position();
  EXPECT_LT(Vector3::Distance(arrived, {-30, 0, -16}), 2.2f);
  city.Wait(2.0);
  // Compared exactly, so even a slight drift after the arrival fails.
  EXPECT_EQ(near->transform()->position(), arrived);
}

TEST(Walkers, AWalkerBlockedAheadAndOnBothSidesPicksASide) {
  PeopleCity city;
  ASSERT_TRUE(city.Ready());
  NPCWalk* walk = Walker({-30, 0.1f, -30}, {-30, 0.1f, 0});
  // For a unit box this spans x from -33 to -27 and its near face is at z = -28.25: 1.75 m ahead,
  // and 3 m to either side of the walker.
  Wall({-30, 1.5f, -28}, {6, 3, 0.5f});
  city.Wait(0.25);
  EXPECT_TRUE(city.h.Logged("Wall is in the way"));
  EXPECT_TRUE(city.h.Logged("Wall try 2 - right- obs found"));
  EXPECT_TRUE(city.h.Logged("Wall try 2 - left - obs found"));
  EXPECT_TRUE(city.h.Logged("random direction"));
  EXPECT_FALSE(walk->canRecalculatePath) << "the side step holds for 2 s";
  // Measured from the start point, since the walker itself may have moved by now. The side is
  // random, hence the absolute value below.
  const Vector3 side = walk->currTarget->position() - Vector3(-30, 0.1f, -30);
  EXPECT_NEAR(std::abs(side.x), 3.0f, 0.1f) << "three metres to its right or left";
  EXPECT_LT(side.z, 1.0f);
}

TEST(Walkers, AWalkerBlockedOnlyAheadGoesRight) {
  PeopleCity city;
  ASSERT_TRUE(city.Ready());
  NPCWalk* walk = Walker({-30, 0.1f, -30}, {-30, 0.1f, 0});
  // Covers x from -30.9 to -29.9, so it just crosses the walker's line at x = -30 and leaves its
  // right side open.
  Wall({-30.4f, 1.5f, -28}, {1.0f, 3, 0.5f});
  city.Wait(0.25);
  EXPECT_TRUE(city.h.Logged("no obstacxle try 2 - going right"));
  EXPECT_NEAR(walk->currTarget->position().x, -27.0f, 0.1f) << "facing +z, right is +x";
}

TEST(Walkers, AWalkerChecksAheadOnceEachIntervalHoweverLongItWalks) {
  engine::testing::Harness h;
  // 500 m is too far to reach in the ten seconds simulated, so arriving cannot end the checks
  // early.
  NPCWalk* walk = Walker({0, 0.1f, 0}, {0, 0.1f, 500});
  h.StepSeconds(2.0, kPeopleFrame);
  h.ClearLog();
  const double seconds = 8.0;
  h.StepSeconds(seconds, kPeopleFrame);
  // A check is due an interval after the last, run on the first frame at or after that.
  const int checks = h.LogCount("no obstacxle try 1 - going straight");
  // With an interval of 0.5 s, for example, the limit is 8 / 0.5 + 1 = 17, while two chains would
  // log about 32.
  EXPECT_LE(checks, seconds / walk->chechObstacleInterval + 1) << "the path refresh starts no second chain of checks";
  EXPECT_GE(checks, seconds / (walk->chechObstacleInterval + kPeopleFrame) - 1);
}

}  // namespace
}  // namespace game::testing
