// A non-finite pose set by code on one object, 20 m from a floor, leaves that floor
// working: it still carries a resting crate, reports its contacts and is hit by rays.

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <tuple>
#include <vector>

#include "engine/physics/physics.h"
#include "engine/testing/harness.h"
#include "physics_fixture.h"

namespace engine::testing {
namespace {

constexpr double kStep = 0.02;

enum class Field { Position, Rotation, EulerAngles, Scale };
enum class Target { StaticCollider, Trigger, Body };

struct FieldInfo {
  const char* name;    // in test names
  const char* logged;  // how the refusal starts
};

FieldInfo Describe(Field f) {
  switch (f) {
    case Field::Position: return {"Position", "Transform on 'Far' refused a non-finite position: "};
    case Field::Rotation: return {"Rotation", "Transform on 'Far' refused a non-finite rotation: "};
    case Field::EulerAngles: return {"EulerAngles", "Transform on 'Far' refused non-finite euler angles: "};
    case Field::Scale: return {"Scale", "Transform on 'Far' refused a non-finite scale: "};
  }
  return {"?", "?"};
}

const char* TargetName(Target t) {
  switch (t) {
    case Target::StaticCollider: return "StaticCollider";
    case Target::Trigger: return "Trigger";
    case Target::Body: return "Body";
  }
  return "?";
}

// The object that receives the bad value: 20 m from the floor's centre, turned, under
// `parent` when one is given.
GameObject* MakeFar(Target target, Transform* parent = nullptr) {
  GameObject* go = nullptr;
  if (target == Target::Body) {
    Rigidbody* rb = DynamicBox("Far", Vector3(20, 0.5f, 0));
    rb->SetUseGravity(false);
    go = rb->gameObject();
  } else {
    go = StaticBox("Far", Vector3(20, 0.5f, 0), Vector3::one(), target == Target::Trigger);
  }
  if (parent != nullptr) go->transform()->SetParent(parent);
  go->transform()->SetRotation(Quaternion::Euler(0, 30, 0));
  return go;
}

bool LoggedStartingWith(const Harness& h, const std::string& prefix) {
  for (const LogLine& line : h.logLines()) {
    if (line.text.rfind(prefix, 0) == 0) return true;
  }
  return false;
}

// A floor, a crate resting on it and the far object; the crate's contacts go to `log`.
struct FloorScene {
  explicit FloorScene(Harness& h, std::vector<std::string>* log) {
    StaticBox("Floor", Vector3(0, -0.5f, 0), Vector3(10, 1, 10));
    crate = DynamicBox("Crate", Vector3(0, 0.5f, 0));
    crate->gameObject()->AddComponent<ContactLog>(log);
    h.StepSeconds(1.0, kStep);
    rest = crate->transform()->position();
  }
  Rigidbody* crate;
  Vector3 rest;
};

// What a player sees after a second more: the floor still holds the crate, reports
// its contacts and stops rays; nothing was put back.
void ExpectFloorWorks(Harness& h, const FloorScene& scene, std::vector<std::string>& log) {
  log.clear();
  h.StepSeconds(1.0, kStep);
  EXPECT_GT(CountOf(log, "Crate CollisionStay Floor"), 0);
  EXPECT_LT(Vector3::Distance(scene.crate->transform()->position(), scene.rest), 0.01f);
  RaycastHit hit;
  ASSERT_TRUE(Physics::Raycast(Vector3(3, 5, 0), Vector3::down(), hit));
  EXPECT_EQ(hit.collider->gameObject()->name, "Floor");
  EXPECT_NEAR(hit.point.y, 0.0f, 1e-3f);
  EXPECT_EQ(h.LogCount("Rigidbody on 'Far' reached a non-finite pose; it is put back"), 0);
}

class NonFiniteOnTransform : public ::testing::TestWithParam<std::tuple<Field, float, Target>> {};

TEST_P(NonFiniteOnTransform, IsRefusedAndTheFloorStillWorks) {
  const auto [field, value, target] = GetParam();
  Harness h;
  std::vector<std::string> log;
  GameObject* far = MakeFar(target);
  const FloorScene scene(h, &log);
  Transform* t = far->transform();
  const Vector3 position = t->position();
  const Quaternion rotation = t->rotation();
  const Vector3 scale = t->localScale();

  switch (field) {
    case Field::Position: t->SetPosition(Vector3(value, 0.5f, 0)); break;
    case Field::Rotation: t->SetRotation(Quaternion(0, value, 0, 1)); break;
    case Field::EulerAngles: t->SetEulerAngles(Vector3(0, value, 0)); break;
    case Field::Scale: t->SetLocalScale(Vector3(1, value, 1)); break;
  }
  EXPECT_EQ(t->position(), position);
  EXPECT_EQ(t->rotation(), rotation);
  EXPECT_EQ(t->localScale(), scale);
  EXPECT_TRUE(LoggedStartingWith(h, Describe(field).logged));

  ExpectFloorWorks(h, scene, log);
  EXPECT_LT(Vector3::Distance(t->position(), position), 1e-3f);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, NonFiniteOnTransform,
    ::testing::Combine(::testing::Values(Field::Position, Field::Rotation, Field::EulerAngles, Field::Scale),
                       ::testing::Values(std::numeric_limits<float>::quiet_NaN(),
                                         std::numeric_limits<float>::infinity(),
                                         -std::numeric_limits<float>::infinity()),
                       ::testing::Values(Target::StaticCollider, Target::Trigger, Target::Body)),
    [](const auto& param) {
      const float v = std::get<1>(param.param);
      return std::string(Describe(std::get<0>(param.param)).name) + "_" +
             (std::isnan(v) ? "NaN" : v > 0 ? "PlusInf" : "MinusInf") + "_" + TargetName(std::get<2>(param.param));
    });

// Finite values whose product overflows: the transform keeps them, the world refuses the
// pose or size they make and keeps the object where it was.
enum class Overflow { Position, Scale };

class OverflowingPose : public ::testing::TestWithParam<std::tuple<Overflow, Target>> {};

TEST_P(OverflowingPose, IsKeptWhereItWasAndTheFloorStillWorks) {
  const auto [overflow, target] = GetParam();
  Harness h;
  std::vector<std::string> log;
  Transform* holder = GameObject::Create("Holder")->transform();
  holder->SetLocalScale(Vector3(2, 2, 2));
  GameObject* far = MakeFar(target, holder);
  far->transform()->SetLocalScale(Vector3(0.5f, 0.5f, 0.5f));
  const FloorScene scene(h, &log);
  h.ClearLog();

  if (overflow == Overflow::Position) {
    far->transform()->SetLocalPosition(Vector3(3e38f, 0.25f, 0));  // twice that in the world
  } else {
    far->transform()->SetLocalScale(Vector3(0.5f, 3e38f, 0.5f));
  }
  EXPECT_FALSE(LoggedStartingWith(h, "Transform on 'Far' refused"));
  ExpectFloorWorks(h, scene, log);
  EXPECT_EQ(h.LogCount("Physics kept 'Far' where it was: its pose or size in the world is not finite"), 1);
  // Rays still find it where it was.
  RaycastHit hit;
  ASSERT_TRUE(Physics::Raycast(Vector3(20, 5, 0), Vector3::down(), hit, 10.0f, kAllLayers,
                               QueryTriggerInteraction::Collide));
  EXPECT_EQ(hit.collider->gameObject()->name, "Far");
}

INSTANTIATE_TEST_SUITE_P(Cases, OverflowingPose,
                         ::testing::Combine(::testing::Values(Overflow::Position, Overflow::Scale),
                                            ::testing::Values(Target::StaticCollider, Target::Trigger, Target::Body)),
                         [](const auto& param) {
                           return std::string(std::get<0>(param.param) == Overflow::Position ? "Position" : "Scale") +
                                  "_" + TargetName(std::get<1>(param.param));
                         });

// A body rebuilt while its pose overflows waits outside the world, and comes back with
// its next finite pose.
TEST(OverflowingPose, ABodyRebuiltMeanwhileWaitsOutsideAndComesBack) {
  Harness h;
  StaticBox("Floor", Vector3(0, -0.5f, 0), Vector3(10, 1, 10));
  Transform* holder = GameObject::Create("Holder")->transform();
  holder->SetLocalScale(Vector3(2, 2, 2));
  Rigidbody* box = DynamicBox("Box", Vector3(0, 3, 0));
  box->transform()->SetParent(holder);
  box->SetUseGravity(false);
  h.Step(1, kStep);

  box->transform()->SetLocalPosition(Vector3(3e38f, 1.5f, 0));
  box->SetMass(2.0f);  // the body is rebuilt at the next step
  h.Step(5, kStep);
  EXPECT_TRUE(h.Logged("Physics took 'Box' out of the world: its pose is not finite"));
  RaycastHit hit;
  ASSERT_TRUE(Physics::Raycast(Vector3(0, 10, 0), Vector3::down(), hit));
  EXPECT_EQ(hit.collider->gameObject()->name, "Floor");

  box->transform()->SetLocalPosition(Vector3(0, 1.5f, 0));
  box->SetUseGravity(true);
  h.StepSeconds(2.0, kStep);
  EXPECT_NEAR(box->transform()->position().y, 0.5f, 0.05f);
  EXPECT_FLOAT_EQ(box->mass(), 2.0f);
}

}  // namespace
}  // namespace engine::testing
