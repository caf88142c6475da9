// A kept ground hit answers only for the same ray over an unchanged static world.

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "engine/physics/kept_ray_hit.h"
#include "engine/physics/physics.h"
#include "engine/testing/harness.h"
#include "physics_fixture.h"

namespace engine::testing {
namespace {

// Checks when a stored ray result may stand in for a new cast. Each test casts straight down,
// hands the result to KeptRayHit with Keep or KeepMiss, changes the scene or the ray, and then
// asks Reuse or ReuseMiss whether the stored answer still holds. A refusal means the caller has to
// cast again. The limits passed along set how far the start may drift, how often an answer may be
// reused, and whether moves of static objects count before the next sync.
constexpr float kLength = 3.0f;
// Starts 2 above the floor's top; with a length of 3 the ray reaches y = -1, so it meets the floor
// at distance 2.
const Vector3 kFrom(0, 2, 0);

// A ray from `from` straight down onto a floor whose top is at y = 0.
bool CastDown(const Vector3& from, RaycastHit& hit) {
  return Physics::Raycast(from, Vector3::down(), hit, kLength, Physics::AllLayers, QueryTriggerInteraction::Ignore);
}

TEST(KeptRayHit, AnswersOnlyTheSameRayOverTheSameStaticWorld) {
  // `change` runs after the hit is kept; the fields after it are the ray then asked about, and
  // `reused` says whether the kept hit may answer it.
  struct Case {
    const char* what;
    std::function<void()> change;
    Vector3 from;
    Vector3 direction;
    float length;
    // Compared as a value, not by what it would find: mask 1 still takes in the floor's layer, yet
    // the kept hit is refused.
    int mask;
    bool reused;
  };
  const Case cases[] = {
      {"the same ray", [] {}, kFrom, Vector3::down(), kLength, Physics::AllLayers, true},
      {"a start within the drift", [] {}, kFrom + Vector3(0.001f, 0, 0), Vector3::down(), kLength, Physics::AllLayers,
       true},
      {"a start beyond it", [] {}, kFrom + Vector3(0.01f, 0, 0), Vector3::down(), kLength, Physics::AllLayers, false},
      {"turned", [] {}, kFrom, Vector3(0.1f, -1, 0), kLength, Physics::AllLayers, false},
      {"longer", [] {}, kFrom, Vector3::down(), kLength + 1, Physics::AllLayers, false},
      {"another mask", [] {}, kFrom, Vector3::down(), kLength, 1, false},
      {"a step put under it", [] { StaticBox("Step", {0, 0.25f, 0}, {1, 0.5f, 1}); }, kFrom, Vector3::down(), kLength,
       Physics::AllLayers, false},
      {"a box put down far away", [] { StaticBox("Far", {30, 0, 0}, {1, 1, 1}); }, kFrom, Vector3::down(), kLength,
       Physics::AllLayers, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Harness h;
    StaticBox("Floor", {0, -0.5f, 0}, {20, 1, 20});
    RaycastHit cast;
    ASSERT_TRUE(CastDown(kFrom, cast));
    KeptRayHit kept;
    kept.Keep(kFrom, Vector3::down(), kLength, Physics::AllLayers, cast);
    ASSERT_TRUE(kept.kept());
    c.change();
    RaycastHit hit;
    // The default limits: a start 0.001 away is within the drift, one 0.01 away is not.
    const KeptRayHit::Limits limits;
    EXPECT_EQ(kept.Reuse(c.from, c.direction, c.length, c.mask, limits, hit), c.reused);
    if (c.reused) {
      // Slid along the floor to the new start.
      EXPECT_NEAR(hit.point.x, c.from.x, 1e-5f);
      EXPECT_NEAR(hit.point.y, 0.0f, 1e-5f);
      // The new start may differ sideways but is still at height 2, so the distance stays 2.
      EXPECT_NEAR(hit.distance, 2.0f, 1e-5f);
    }
  }
}

TEST(KeptRayHit, KeepsNoBodyAndCastsAgainAfterItsReuses) {
  Harness h;
  StaticBox("Floor", {0, -0.5f, 0}, {20, 1, 20});
  Rigidbody* crate = DynamicBox("Crate", {5, 0.5f, 0});
  crate->SetUseGravity(false);
  RaycastHit onCrate;
  ASSERT_TRUE(CastDown({5, 2, 0}, onCrate));
  // Makes sure the ray met the crate, not the floor beneath it, or the refusal below would prove
  // nothing.
  ASSERT_EQ(onCrate.collider->gameObject()->name, "Crate");
  KeptRayHit kept;
  kept.Keep({5, 2, 0}, Vector3::down(), kLength, Physics::AllLayers, onCrate);
  EXPECT_FALSE(kept.kept());  // a body may move any step

  RaycastHit cast;
  ASSERT_TRUE(CastDown(kFrom, cast));
  kept.Keep(kFrom, Vector3::down(), kLength, Physics::AllLayers, cast);
  // The third value is the number of reuses: the same ray is answered three times, and the fourth
  // call is refused though nothing has changed.
  const KeptRayHit::Limits limits{0.002f, 0.99999f, 3};
  RaycastHit hit;
  for (int i = 0; i < 3; ++i) EXPECT_TRUE(kept.Reuse(kFrom, Vector3::down(), kLength, Physics::AllLayers, limits, hit));
  EXPECT_FALSE(kept.Reuse(kFrom, Vector3::down(), kLength, Physics::AllLayers, limits, hit));
}

// There is no floor here, so the first cast meets nothing and the miss itself is kept. A kept miss
// answers through ReuseMiss alone, and it lapses when a static collider is put in the ray's way
// but not when one appears 30 m off.
TEST(KeptRayHit, AMissMeetsNothingUntilTheStaticWorldAboutItChanges) {
  struct Case {
    const char* what;
    std::function<void()> change;
    bool reused;
  };
  const Case cases[] = {
      {"nothing changed", [] {}, true},
      {"a box put down far away", [] { StaticBox("Far", {30, 0, 0}, {1, 1, 1}); }, true},
      {"a step put under it", [] { StaticBox("Step", {0, 0.25f, 0}, {1, 0.5f, 1}); }, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Harness h;
    RaycastHit cast;
    ASSERT_FALSE(CastDown(kFrom, cast));
    KeptRayHit kept;
    kept.KeepMiss(kFrom, Vector3::down(), kLength, Physics::AllLayers);
    ASSERT_TRUE(kept.kept());
    c.change();
    const KeptRayHit::Limits limits;
    RaycastHit hit;
    EXPECT_FALSE(kept.Reuse(kFrom, Vector3::down(), kLength, Physics::AllLayers, limits, hit)) << "no hit to give";
    EXPECT_EQ(kept.ReuseMiss(kFrom, Vector3::down(), kLength, Physics::AllLayers, limits), c.reused);
    // The drift limit holds for misses too: this start is 0.01 away and is refused in all the
    // cases.
    EXPECT_FALSE(kept.ReuseMiss(kFrom + Vector3(0.01f, 0, 0), Vector3::down(), kLength, Physics::AllLayers, limits));
  }
}

TEST(KeptRayHit, LateMovesSeeAStaticMoveAfterTheNextSyncAndAnAddedColliderAtOnce) {
  Harness h;
  StaticBox("Floor", {0, -0.5f, 0}, {20, 1, 20});
  GameObject* step = StaticBox("Step", {8, 0.25f, 0}, {1, 0.5f, 1});
  // Puts the starting positions in before the hit is kept, so that the later sync brings in just
  // the step's move.
  Physics::SyncTransforms();
  RaycastHit cast;
  ASSERT_TRUE(CastDown(kFrom, cast));
  KeptRayHit kept;
  kept.Keep(kFrom, Vector3::down(), kLength, Physics::AllLayers, cast);
  // The final `true` asks for late moves. The 100 reuses are far more than this test makes, so a
  // refusal below comes from a change in the world, not from the count.
  const KeptRayHit::Limits late{0.002f, 0.99999f, 100, true};
  RaycastHit hit;
  // Brings the step from x = 8 to right under the ray, where its top at 0.5 would now be hit
  // before the floor.
  step->transform()->SetPosition({0, 0.25f, 0});
  EXPECT_TRUE(kept.Reuse(kFrom, Vector3::down(), kLength, Physics::AllLayers, late, hit)) << "not put in yet";
  Physics::SyncTransforms();
  EXPECT_FALSE(kept.Reuse(kFrom, Vector3::down(), kLength, Physics::AllLayers, late, hit));

  // A second ray at x = 3, clear of the moved step, which reaches only to x = 0.5, so it meets the
  // floor again.
  ASSERT_TRUE(CastDown(kFrom + Vector3(3, 0, 0), cast));
  kept.Keep(kFrom + Vector3(3, 0, 0), Vector3::down(), kLength, Physics::AllLayers, cast);
  StaticBox("New", {3, 0.25f, 0}, {1, 0.5f, 1});
  // No sync comes between adding the box and asking: a new collider counts at once, unlike a moved
  // one.
  EXPECT_FALSE(kept.Reuse(kFrom + Vector3(3, 0, 0), Vector3::down(), kLength, Physics::AllLayers, late, hit));
}

}  // namespace
}  // namespace engine::testing
