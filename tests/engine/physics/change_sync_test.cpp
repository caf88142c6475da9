// The sync puts into the world only what changed since the last one, and poses out mark
// moved only the bodies that moved: each kind of change below must still be seen.

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/core/engine.h"
#include "engine/physics/box_collider.h"
#include "engine/physics/physics.h"
#include "engine/physics/raycast_hit.h"
#include "engine/physics/rigidbody.h"
#include "engine/testing/harness.h"
#include "physics_fixture.h"

namespace engine::testing {
namespace {

// What a ray straight down onto (x, z) hits first on `mask`, or "".
std::string Below(float x, float z, int mask = Physics::AllLayers) {
  RaycastHit hit;
  if (!Physics::Raycast(Vector3(x, 50, z), Vector3::down(), hit, 100.0f, mask, QueryTriggerInteraction::Collide)) {
    return "";
  }
  return hit.collider != nullptr ? hit.collider->gameObject()->name : "?";
}

// A floating body (no gravity) with a 1 m box, at rest.
Rigidbody* FloatingBox(const std::string& name, Vector3 at) {
  Rigidbody* rb = DynamicBox(name, at);
  rb->SetUseGravity(false);
  return rb;
}

// Each case changes something between two syncs of the same phase and says where a ray
// from above now finds "Target" (and where it no longer may).
TEST(ChangeSync, EachKindOfChangeReachesTheWorldAtTheNextSync) {
  struct World {
    GameObject* parent = nullptr;
    GameObject* target = nullptr;
    Rigidbody* body = nullptr;
  };
  struct Case {
    const char* what;
    std::function<World()> build;
    std::function<void(World&)> change;
    Vector3 now;            // where the target is found after the change
    Vector3 gone;           // where it no longer is
    int mask = Physics::AllLayers;
    bool rider = false;     // a rider's new place reaches the broad phase at the step
  };
  const Case cases[] = {
      {"static box moved by its parent",
       [] {
         World w;
         w.parent = GameObject::Create("Parent");
         w.target = StaticBox("Target", Vector3::zero(), Vector3::one());
         w.target->transform()->SetParent(w.parent->transform());
         return w;
       },
       [](World& w) { w.parent->transform()->SetPosition({0, 0, 6}); }, Vector3(0, 0, 6), Vector3::zero()},
      {"body's object re-layered",
       [] {
         World w;
         w.body = FloatingBox("Target", Vector3::zero());
         w.target = w.body->gameObject();
         return w;
       },
       [](World& w) { w.target->SetLayer(9); }, Vector3::zero(), Vector3::zero(), ~(1 << 9)},
      {"body teleported by code",
       [] {
         World w;
         w.body = FloatingBox("Target", Vector3::zero());
         w.target = w.body->gameObject();
         return w;
       },
       [](World& w) { w.target->transform()->SetPosition({-7, 0, 3}); }, Vector3(-7, 0, 3), Vector3::zero()},
      {"body moved by its parent",
       [] {
         World w;
         w.parent = GameObject::Create("Parent");
         w.body = FloatingBox("Target", Vector3::zero());
         w.target = w.body->gameObject();
         w.target->transform()->SetParent(w.parent->transform());
         return w;
       },
       [](World& w) { w.parent->transform()->SetPosition({4, 0, 4}); }, Vector3(4, 0, 4), Vector3::zero()},
      {"child collider moved in its body",
       [] {
         World w;
         w.body = FloatingBox("Car", Vector3::zero());
         w.target = GameObject::Create("Target", w.body->transform());
         w.target->transform()->SetLocalPosition({0, 0, 3});
         w.target->AddComponent<BoxCollider>();
         return w;
       },
       [](World& w) { w.target->transform()->SetLocalPosition({0, 0, -3}); }, Vector3(0, 0, -3), Vector3(0, 0, 3)},
      {"trigger on a body moved with it",
       [] {
         World w;
         w.body = FloatingBox("Car", Vector3::zero());
         w.target = GameObject::Create("Target", w.body->transform());
         w.target->transform()->SetLocalPosition({0, 0, 3});
         w.target->AddComponent<BoxCollider>()->SetIsTrigger(true);
         return w;
       },
       [](World& w) { w.body->transform()->SetPosition({5, 0, 0}); }, Vector3(5, 0, 3), Vector3(0, 0, 3),
       Physics::AllLayers, true},
  };
  for (const Case& c : cases) {
    Harness h;
    // Standing boxes far away: the sync must find the one change among them.
    for (int i = 0; i < 50; ++i) StaticBox("Still" + std::to_string(i), Vector3(100.0f + 2.0f * i, 0, 0), Vector3::one());
    World w = c.build();
    for (int i = 0; i < 2; ++i) Physics::SyncTransforms();
    // A body's place after the first sync is its own (the step has not moved it).
    Physics::world().Simulate(1e-4f);
    c.change(w);
    Physics::SyncTransforms();
    if (c.rider) Physics::world().Simulate(1e-4f);
    EXPECT_EQ(Below(c.now.x, c.now.z, c.mask), c.mask == Physics::AllLayers ? "Target" : "") << c.what;
    EXPECT_NE(Below(c.gone.x, c.gone.z, c.mask), "Target") << c.what;
    // A second change after a sync with nothing to do is seen too.
    Physics::SyncTransforms();
    Transform* moved = w.parent != nullptr ? w.parent->transform() : w.body != nullptr ? w.body->transform()
                                                                                         : w.target->transform();
    moved->SetPosition(moved->position() + Vector3(0, 0, 30));
    Physics::SyncTransforms();
    if (c.rider) Physics::world().Simulate(1e-4f);
    const Vector3 later = c.now + Vector3(0, 0, 30);
    EXPECT_EQ(Below(later.x, later.z, c.mask), c.mask == Physics::AllLayers ? "Target" : "") << c.what;
    EXPECT_EQ(Below(100, 0), "Still0") << c.what;
  }
}

TEST(ChangeSync, TwoCollidersOnOneTransformAndOneDestroyedWhileQueued) {
  Harness h;
  GameObject* pair = GameObject::Create("Pair");
  auto* front = pair->AddComponent<BoxCollider>();
  front->SetCenter({0, 0, 2});
  auto* back = pair->AddComponent<BoxCollider>();
  back->SetCenter({0, 0, -2});
  GameObject* doomed = StaticBox("Doomed", Vector3(10, 0, 0), Vector3::one());
  Physics::SyncTransforms();
  ASSERT_EQ(Below(0, 2), "Pair");
  ASSERT_EQ(Below(0, -2), "Pair");

  pair->transform()->SetPosition({20, 0, 0});
  doomed->transform()->SetPosition({30, 0, 0});  // queued, then gone before the sync
  DestroyImmediate(doomed);
  Physics::SyncTransforms();
  EXPECT_EQ(Below(20, 2), "Pair");
  EXPECT_EQ(Below(20, -2), "Pair");
  EXPECT_EQ(Below(30, 0), "");
  EXPECT_EQ(Below(10, 0), "");

  // One of the two goes while its transform is queued: the other still follows.
  pair->transform()->SetPosition({-20, 0, 0});
  DestroyImmediate(back);
  Physics::SyncTransforms();
  EXPECT_EQ(Below(-20, 2), "Pair");
  EXPECT_EQ(Below(-20, -2), "");
  // Disabled and enabled again, it is watched again.
  front->SetEnabled(false);
  front->SetEnabled(true);
  pair->transform()->SetPosition({0, 0, 40});
  Physics::SyncTransforms();
  EXPECT_EQ(Below(0, 42), "Pair");
}

TEST(ChangeSync, PosesOutMarkMovedOnlyBodiesThatMoved) {
  Harness h;
  TransformChanges& changes = h.engine().transformChanges();
  Rigidbody* resting = FloatingBox("Resting", Vector3(0, 0, 0));
  Rigidbody* moving = FloatingBox("Moving", Vector3(10, 0, 0));
  GameObject* wheel = GameObject::Create("Wheel", moving->transform());
  for (Transform* t : {resting->transform(), moving->transform(), wheel->transform()}) {
    changes.Watch(*t, ChangeChannel::Render, 0);
  }
  std::vector<std::string> seen;
  auto drained = [&] {
    seen.clear();
    changes.Drain(ChangeChannel::Render, [&](Transform& t) { seen.push_back(t.gameObject()->name); });
    return seen;
  };
  moving->SetVelocity(Vector3(0, 0, 2));
  const float step = 0.02f;
  Physics::world().Simulate(step);
  drained();
  for (int i = 0; i < 3; ++i) {
    Physics::world().Simulate(step);
    EXPECT_EQ(drained(), (std::vector<std::string>{"Moving", "Wheel"})) << "step " << i;
  }
  EXPECT_FALSE(resting->IsSleeping());
  EXPECT_NEAR(moving->transform()->position().z, 8 * step, 1e-3f);

  // Asleep, moved by code, woken: each time the transform follows the body.
  moving->Sleep();
  Physics::world().Simulate(step);
  EXPECT_EQ(drained(), std::vector<std::string>{});
  moving->transform()->SetPosition({10, 0, -5});
  Physics::world().Simulate(step);
  EXPECT_NEAR(moving->transform()->position().z, -5.0f, 1e-4f);
  moving->WakeUp();
  moving->SetVelocity(Vector3(0, 0, 1));
  drained();
  Physics::world().Simulate(step);
  EXPECT_NEAR(moving->transform()->position().z, -5.0f + step, 1e-4f);
  EXPECT_EQ(drained(), (std::vector<std::string>{"Moving", "Wheel"}));
  // The resting one, moved by code, stays where it was put.
  resting->transform()->SetPosition({0, 3, 0});
  Physics::world().Simulate(step);
  Physics::world().Simulate(step);
  EXPECT_EQ(resting->transform()->position(), Vector3(0, 3, 0));
}

// What moves with a simulated body needs no sync; what code moves under it afterwards does.
TEST(ChangeSync, ChildrenOfASimulatedBodyMovedByCodeAfterTheStep) {
  Harness h;
  Rigidbody* car = FloatingBox("Car", Vector3::zero());
  GameObject* bumper = GameObject::Create("Bumper", car->transform());
  bumper->transform()->SetLocalPosition({0, 0, 3});
  bumper->AddComponent<BoxCollider>();
  GameObject* sensor = GameObject::Create("Sensor", car->transform());
  sensor->transform()->SetLocalPosition({3, 0, 0});
  sensor->AddComponent<BoxCollider>()->SetIsTrigger(true);
  car->SetVelocity(Vector3(0, 0, 5));
  for (int i = 0; i < 10; ++i) Physics::world().Simulate(0.02f);
  const uint64_t rebuilds = Physics::world().bodyRebuilds();
  const float z = car->transform()->position().z;
  ASSERT_NEAR(z, 1.0f, 1e-3f);
  EXPECT_EQ(Below(0, z + 3), "Bumper");
  EXPECT_EQ(Below(3, z), "Sensor");

  bumper->transform()->SetLocalPosition({0, 0, -3});
  sensor->transform()->SetLocalPosition({-3, 0, 0});
  car->SetVelocity(Vector3::zero());
  Physics::SyncTransforms();
  Physics::world().Simulate(1e-4f);  // the sensor's new place reaches the broad phase
  EXPECT_EQ(Below(0, z - 3), "Bumper");
  EXPECT_NE(Below(0, z + 3), "Bumper");
  EXPECT_EQ(Below(-3, z), "Sensor");
  EXPECT_EQ(Below(3, z), "");
  EXPECT_EQ(Physics::world().bodyRebuilds(), rebuilds + 1) << "the bumper's move remakes the car once";
  // Steps that only carry them along remake nothing.
  car->SetVelocity(Vector3(0, 0, 5));
  for (int i = 0; i < 5; ++i) Physics::world().Simulate(0.02f);
  EXPECT_EQ(Physics::world().bodyRebuilds(), rebuilds + 1);
}

}  // namespace
}  // namespace engine::testing
