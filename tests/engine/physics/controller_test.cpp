// The character controller: standing, sliding along walls, steps and slopes.

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "engine/math/mathf.h"

#include "engine/physics/character_controller.h"
#include "engine/physics/controller_collider_hit.h"
#include "engine/physics/mesh_collider.h"
#include "engine/testing/harness.h"
#include "physics_fixture.h"

namespace engine::testing {
namespace {

class HitLog : public Component {
 public:
  explicit HitLog(std::vector<std::string>* out) : out_(out) {}
  void OnControllerColliderHit(const ControllerColliderHit& hit) override {
    out_->push_back(hit.gameObject ? hit.gameObject->name : "?");
  }

 private:
  std::vector<std::string>* out_;
};

// A floor at y = 0 and a walker standing on it at the origin.
class Walk : public ::testing::Test {
 protected:
  void SetUp() override {
    StaticBox("Floor", Vector3(0, -0.5f, 0), Vector3(40, 1, 40));
    GameObject* go = GameObject::Create("Player");
    go->transform()->SetPosition(Vector3(0, 1.1f, 0));
    cc = go->AddComponent<CharacterController>();
    go->AddComponent<HitLog>(&hits);
  }
  // Walks for the given time with gravity as a first-person controller would.
  void WalkFor(const Vector3& speed, double seconds) {
    for (double t = 0; t < seconds; t += 1.0 / 60.0) {
      h.Step(1, 1.0 / 60.0);
      cc->Move((speed + Vector3(0, -5, 0)) * (1.0f / 60.0f));
    }
  }
  std::vector<std::string> hits;
  Harness h;
  CharacterController* cc = nullptr;
};

TEST_F(Walk, StandsOnTheFloorAndIsGrounded) {
  WalkFor(Vector3::zero(), 0.5);
  EXPECT_TRUE(cc->isGrounded());
  EXPECT_NEAR(cc->transform()->position().y, 1.0f + cc->skinWidth(), 0.02f);
  EXPECT_FALSE(hits.empty());
  EXPECT_EQ(hits.back(), "Floor");
}

TEST_F(Walk, SlidesAlongAWallInsteadOfStopping) {
  StaticBox("Wall", Vector3(0, 1.5f, 3), Vector3(20, 3, 1));
  WalkFor(Vector3(2, 0, 4), 2.0);
  const Vector3 p = cc->transform()->position();
  EXPECT_LT(p.z, 2.5f - 0.5f + 0.01f);  // never inside the wall
  EXPECT_GT(p.x, 3.0f);                 // kept moving sideways
  EXPECT_TRUE(cc->collisionFlags() & kCollisionSides);
}

struct LedgeCase {
  const char* name;
  float height;
  bool climbs;
};
void PrintTo(const LedgeCase& c, std::ostream* os) { *os << c.name; }

class Ledges : public Walk, public ::testing::WithParamInterface<LedgeCase> {};

TEST_P(Ledges, StepOffsetDecidesWhatIsClimbed) {
  const LedgeCase& c = GetParam();
  StaticBox("Ledge", Vector3(0, c.height * 0.5f, 6), Vector3(10, c.height, 8));
  WalkFor(Vector3(0, 0, 3), 2.0);
  const Vector3 p = cc->transform()->position();
  if (c.climbs) {
    EXPECT_GT(p.z, 3.0f);
    EXPECT_NEAR(p.y, 1.0f + c.height + cc->skinWidth(), 0.05f);
    EXPECT_TRUE(cc->isGrounded());
  } else {
    EXPECT_LT(p.z, 2.0f - 0.5f + 0.01f);
    EXPECT_NEAR(p.y, 1.0f + cc->skinWidth(), 0.05f);
  }
}

INSTANTIATE_TEST_SUITE_P(Heights, Ledges,
                         ::testing::Values(LedgeCase{"Kerb", 0.2f, true}, LedgeCase{"Box", 0.6f, false}),
                         [](const ::testing::TestParamInfo<LedgeCase>& param) { return std::string(param.param.name); });

TEST_F(Walk, SlopesAboveTheLimitAreWalls) {
  // Ramps rising along +z from z = 2: 30 degrees is walked up, 60 degrees is not.
  auto ramp = [](float degrees, float x) {
    auto mesh = std::make_shared<CollisionMesh>();
    const float rise = std::tan(degrees * Mathf::Deg2Rad) * 10.0f;
    mesh->vertices = {{x - 2, 0, 2}, {x - 2, rise, 12}, {x + 2, rise, 12}, {x + 2, 0, 2}};
    mesh->triangles = {0, 1, 2, 0, 2, 3};
    GameObject* go = GameObject::Create("Ramp");
    go->AddComponent<MeshCollider>()->SetSharedMesh(mesh);
  };
  ramp(30.0f, 0.0f);
  WalkFor(Vector3(0, 0, 3), 2.5);
  EXPECT_GT(cc->transform()->position().y, 2.5f);  // climbed
  cc->transform()->SetPosition(Vector3(10, 1.1f, 0));
  ramp(60.0f, 10.0f);
  WalkFor(Vector3(0, 0, 3), 2.5);
  EXPECT_LT(cc->transform()->position().y, 1.6f);  // held at the foot
}

TEST_F(Walk, WalkingIntoATriggerEntersIt) {
  std::vector<std::string> log;
  GameObject* zone = StaticBox("Zone", Vector3(0, 1, 4), Vector3(4, 2, 2), true);
  zone->AddComponent<ContactLog>(&log);
  WalkFor(Vector3(0, 0, 3), 1.5);
  EXPECT_EQ(CountOf(log, "Zone TriggerEnter Player"), 1);
  EXPECT_GT(cc->transform()->position().z, 3.0f);  // triggers do not stop the walker
}

TEST_F(Walk, MovedOutOfATriggerLeavesItAtTheNextStepHoweverManyPairsTheWorldKeeps) {
  std::vector<std::string> log;
  // The walker stands wholly inside the zone.
  GameObject* zone = StaticBox("Zone", Vector3(0, 1.1f, 0), Vector3(3, 3, 3), true);
  zone->AddComponent<ContactLog>(&log);
  // Elsewhere on the floor, boxes resting on it: pairs the world keeps meanwhile.
  for (int i = 0; i < 12; ++i) DynamicBox("Crate" + std::to_string(i), Vector3(-16.0f + 2.0f * i, 0.5f, -15));
  const Vector3 inside(0, 1.1f, 0);
  int round = 0;
  // Out along each axis: one of them runs along the deep contact's normal.
  for (const Vector3 away : {Vector3(0, 0, 15), Vector3(15, 0, 0), Vector3(0, 0, -12), Vector3(-15, 0, 0)}) {
    ++round;
    cc->transform()->SetPosition(inside);
    h.Step(2, 1.0 / 60.0);
    ASSERT_EQ(CountOf(log, "Zone TriggerEnter Player"), round);
    cc->transform()->SetPosition(inside + away);
    h.Step(1, 1.0 / 60.0);
    ASSERT_EQ(CountOf(log, "Zone TriggerExit Player"), round) << "moved by " << away.x << ", " << away.z;
  }
}

TEST_F(Walk, BadMovesAreRefused) {
  WalkFor(Vector3::zero(), 0.2);
  const Vector3 before = cc->transform()->position();
  cc->Move(Vector3(std::numeric_limits<float>::quiet_NaN(), 0, 0));
  EXPECT_EQ(cc->transform()->position(), before);
  EXPECT_TRUE(h.Logged("CharacterController.Move refused a non-finite motion: (nan, 0.00, 0.00)"));
}

}  // namespace
}  // namespace engine::testing
