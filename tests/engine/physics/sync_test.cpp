// Transforms moved by code reach the world at the next sync, however few of the many
// colliders changed since the last one.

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
  if (!Physics::Raycast(Vector3(x, 50, z), Vector3::down(), hit, 100.0f, mask)) return "";
  return hit.collider != nullptr ? hit.collider->gameObject()->name : "?";
}

TEST(TransformSync, AFewChangesAmongManyStandingCollidersAreAllSeen) {
  struct Case {
    const char* what;
    std::function<void(GameObject&)> change;  // on "Mover", a 1 m box at (0, 0, 0)
    float x, z;                               // where the ray now finds it
    int mask;
    bool found;
  };
  const Case cases[] = {
      {"moved", [](GameObject& g) { g.transform()->SetPosition({5, 0, 0}); }, 5, 0, Physics::AllLayers, true},
      {"moved away", [](GameObject& g) { g.transform()->SetPosition({5, 0, 0}); }, 0, 0, Physics::AllLayers, false},
      {"parent moved", [](GameObject& g) {
         GameObject* parent = GameObject::Create("Parent");
         g.transform()->SetParent(parent->transform(), true);
         Physics::SyncTransforms();
         parent->transform()->SetPosition({0, 0, 7});
       }, 0, 7, Physics::AllLayers, true},
      {"scaled up", [](GameObject& g) { g.transform()->SetLocalScale({9, 1, 9}); }, 3, 3, Physics::AllLayers, true},
      {"layer changed", [](GameObject& g) { g.SetLayer(4); }, 0, 0, ~(1 << 4), false},
  };
  for (const Case& c : cases) {
    Harness h;
    // A field of boxes far from the mover, all synced and standing.
    for (int i = 0; i < 300; ++i) {
      const Vector3 at(40.0f + static_cast<float>(i % 20) * 2, 0, static_cast<float>(i / 20) * 2);
      StaticBox("Still" + std::to_string(i), at, Vector3::one());
    }
    GameObject* mover = StaticBox("Mover", Vector3::zero(), Vector3::one());
    Physics::SyncTransforms();
    ASSERT_EQ(Below(0, 0), "Mover") << c.what;
    ASSERT_EQ(Below(40, 0), "Still0") << c.what;
    c.change(*mover);
    Physics::SyncTransforms();  // queries sync by themselves only between game phases
    EXPECT_EQ(Below(c.x, c.z, c.mask), c.found ? "Mover" : "") << c.what;
    EXPECT_EQ(Below(78, 28), "Still299") << c.what;  // the standing ones stay where they were
    // A second change after a sync with nothing to do is seen too.
    Physics::SyncTransforms();
    mover->transform()->SetPosition({-9, 0, -9});
    mover->SetLayer(0);
    mover->transform()->SetLocalScale(Vector3::one());
    Physics::SyncTransforms();
    EXPECT_EQ(Below(-9, -9), "Mover") << c.what;
  }
}

// A trigger riding on a body is placed again whenever the body or the trigger moved, and
// stays put while neither does, across many syncs. (The broad phase learns a rider's new
// place at the next step, so each check follows a very short one.)
TEST(TransformSync, TriggersRidingOnABodyFollowEveryKindOfMove) {
  struct Case {
    const char* what;
    std::function<void(Rigidbody&, GameObject&)> move;  // on the car at the origin and its sensor
    Vector3 sensorAt;                                    // where the sensor now is
  };
  const Case cases[] = {
      {"nothing", [](Rigidbody&, GameObject&) {}, Vector3(0, 3, 0)},
      {"body moved by code", [](Rigidbody& car, GameObject&) { car.transform()->SetPosition({6, 0, 0}); },
       Vector3(6, 3, 0)},
      {"body turned by code", [](Rigidbody& car, GameObject&) {
         car.transform()->SetRotation(Quaternion::Euler(0, 0, 90));
       }, Vector3(-3, 0, 0)},
      {"body simulated", [](Rigidbody& car, GameObject&) {
         car.SetVelocity(Vector3(0, 0, 5));
         Physics::world().Simulate(0.2f);
         car.SetVelocity(Vector3::zero());
       }, Vector3(0, 3, 1)},
      {"sensor moved", [](Rigidbody&, GameObject& sensor) { sensor.transform()->SetLocalPosition({0, 0, -4}); },
       Vector3(0, 0, -4)},
      {"sensor resized", [](Rigidbody&, GameObject& sensor) {
         sensor.GetComponent<BoxCollider>()->SetSize(Vector3(0.5f, 0.5f, 0.5f));
       }, Vector3(0, 3, 0)},
  };
  for (const Case& c : cases) {
    Harness h;
    Rigidbody* car = DynamicBox("Car", Vector3::zero());
    car->SetUseGravity(false);
    GameObject* sensor = GameObject::Create("Sensor", car->transform());
    sensor->transform()->SetLocalPosition(Vector3(0, 3, 0));
    sensor->AddComponent<BoxCollider>()->SetIsTrigger(true);
    auto near = [&](const Vector3& at) {
      for (Collider* col : Physics::OverlapSphere(at, 0.1f, Physics::AllLayers, QueryTriggerInteraction::Collide)) {
        if (col->gameObject() == sensor) return true;
      }
      return false;
    };
    for (int i = 0; i < 3; ++i) Physics::SyncTransforms();  // standing: placed once, then left
    c.move(*car, *sensor);
    for (int round = 0; round < 2; ++round) {
      for (int i = 0; i < 2; ++i) Physics::SyncTransforms();
      Physics::world().Simulate(1e-4f);
      EXPECT_TRUE(near(c.sensorAt)) << c.what << " round " << round;
      if (!(c.sensorAt == Vector3(0, 3, 0))) {
        EXPECT_FALSE(near(Vector3(0, 3, 0))) << c.what << " round " << round;
      }
    }
  }
}

}  // namespace
}  // namespace engine::testing
