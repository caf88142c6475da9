// The static world's stamp and its changes by place: what a cached ray into the static
// world relies on. It moves with every change of a solid collider on no body, and with
// nothing else.

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "engine/core/game_object.h"
#include "engine/math/bounds.h"
#include "engine/physics/box_collider.h"
#include "engine/physics/physics.h"
#include "engine/physics/rigidbody.h"
#include "engine/testing/harness.h"
#include "physics_fixture.h"

namespace engine::testing {
namespace {

// Checks when the stamp of the static world moves, and whether a change can be tied to a region.
// Each table row gets a new harness and scene, which is simulated once so that the new colliders
// are taken in before the stamp is read. The row's change is then applied, the world is simulated
// again and the stamp, or the question about a region, is compared with the expected answer. The
// order matters: a stamp read before the first simulation could count the building of the scene as
// a change.
struct World {
  GameObject* wall = nullptr;
  GameObject* zone = nullptr;
  Rigidbody* crate = nullptr;
  Rigidbody* lift = nullptr;
};

TEST(StaticWorldStamp, ChangesWithTheStaticWorldOnly) {
  struct Case {
    const char* what;
    std::function<void(World&)> change;
    // Whether the stamp must differ afterwards; false rows matter as much, since a needless change
    // would throw away cached rays.
    bool changes;
  };
  const Case cases[] = {
      {"nothing", [](World&) {}, false},
      {"a wall moved", [](World& w) { w.wall->transform()->SetPosition({3, 0, 0}); }, true},
      {"a wall resized", [](World& w) { w.wall->GetComponent<BoxCollider>()->SetSize({2, 2, 2}); }, true},
      {"a wall removed", [](World& w) { w.wall->SetActive(false); }, true},
      {"a wall added", [](World&) { StaticBox("New", {0, 0, 9}, Vector3::one()); }, true},
      {"a trigger moved", [](World& w) { w.zone->transform()->SetPosition({0, 5, 5}); }, false},
      {"a body simulated", [](World& w) {
         // Simulates inside the change, so the crate has really travelled before the common step
         // below.
         w.crate->SetVelocity({0, 0, 3});
         Physics::world().Simulate(0.02f);
       }, false},
      {"a kinematic body moved", [](World& w) { w.lift->MovePosition({0, 4, -6}); }, false},
      {"a body added", [](World&) {
         // The Rigidbody goes on before the collider, so the box never stands in the world as a
         // solid collider without a body.
         GameObject* crate = GameObject::Create("Crate2");
         crate->transform()->SetPosition({5, 5, 5});
         crate->AddComponent<Rigidbody>();
         crate->AddComponent<BoxCollider>();
       }, false},
  };
  for (const Case& c : cases) {
    Harness h;
    StaticBox("Floor", {0, -0.5f, 0}, {50, 1, 50});
    World w;
    w.wall = StaticBox("Wall", {0, 1, 0}, Vector3::one());
    // The last argument makes it a trigger, which is not solid and so must leave the stamp alone.
    w.zone = StaticBox("Zone", {0, 1, 5}, Vector3::one(), true);
    w.crate = DynamicBox("Crate", {8, 0.5f, 0});
    w.lift = DynamicBox("Lift", {0, 3, -6});
    w.lift->SetIsKinematic(true);
    Physics::world().Simulate(0.02f);
    const uint64_t before = Physics::staticWorldStamp();
    EXPECT_EQ(Physics::staticWorldStamp(), before) << c.what;  // reading it changes nothing
    c.change(w);
    // Takes in what the row wrote to transforms. The "nothing" row comes through here too, which
    // shows that a step by itself leaves the stamp as it was.
    Physics::world().Simulate(0.02f);
    EXPECT_EQ(Physics::staticWorldStamp() != before, c.changes) << c.what;
  }
}

TEST(StaticWorldStamp, ChangesAreFoundWhereTheyHappened) {
  struct Case {
    const char* what;
    std::function<void(GameObject& near, GameObject& far)> change;
    bool seen;  // about the near wall, at (0, 1, 0)
  };
  // A move counts both where it began and where it ended. The near wall sent to z = 30 is seen by
  // the place it left, the far wall brought to z = 1 by the place it reached.
  const Case cases[] = {
      {"nothing", [](GameObject&, GameObject&) {}, false},
      {"the far wall moved", [](GameObject&, GameObject& far) { far.transform()->SetPosition({40, 1, 3}); }, false},
      {"the far wall moved close", [](GameObject&, GameObject& far) { far.transform()->SetPosition({0, 1, 1}); }, true},
      {"the near wall moved away", [](GameObject& near, GameObject&) { near.transform()->SetPosition({0, 1, 30}); },
       true},
      {"the near wall removed", [](GameObject& near, GameObject&) { near.SetActive(false); }, true},
      {"a wall added close", [](GameObject&, GameObject&) { StaticBox("New", {0.5f, 1, 0}, Vector3::one()); }, true},
      {"many far changes", [](GameObject&, GameObject& far) {
         for (int i = 0; i < 1500; ++i) {
           // z flips between 0 and 1, so successive passes really move the wall, and the sync
           // after it makes each move a change of its own. Without that sync the loop would come
           // down to one change at the end.
           far.transform()->SetPosition({40, 1, static_cast<float>(i % 2)});
           Physics::SyncTransforms();
         }
       }, true},  // more than are kept: not known to be clear
  };
  for (const Case& c : cases) {
    Harness h;
    GameObject* near = StaticBox("Near", {0, 1, 0}, Vector3::one());
    GameObject* far = StaticBox("Far", {40, 1, 0}, Vector3::one());
    Physics::world().Simulate(0.02f);
    const uint64_t before = Physics::staticWorldStamp();
    c.change(*near, *far);
    Physics::world().Simulate(0.02f);
    EXPECT_EQ(Physics::StaticWorldChangedSince(before, Bounds({0, 1, 0}, {2, 2, 2})), c.seen) << c.what;
    // Asked from the present stamp, the answer must be no whatever came before, even after more
    // changes than are kept. A cache that renews its stamp is thus good again at once.
    EXPECT_FALSE(Physics::StaticWorldChangedSince(Physics::staticWorldStamp(), Bounds({0, 1, 0}, {2, 2, 2})))
        << c.what;
  }
}

// No step is simulated between the write and the second reading, so a cached ray can't miss a wall
// that moved in the same frame.
TEST(StaticWorldStamp, SeesAMoveByCodeBeforeTheNextStep) {
  Harness h;
  GameObject* wall = StaticBox("Wall", {0, 1, 0}, Vector3::one());
  Physics::world().Simulate(0.02f);
  const uint64_t before = Physics::staticWorldStamp();
  wall->transform()->SetPosition({0, 2, 0});
  Physics::world().OnInput();  // the next game phase: queries take moved transforms in
  EXPECT_NE(Physics::staticWorldStamp(), before);
}

}  // namespace
}  // namespace engine::testing
