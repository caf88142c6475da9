// Ray, line and sphere casts and overlaps: what they hit, in what order, with which
// masks and trigger choices.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <string>
#include <vector>

#include "engine/core/engine.h"
#include "engine/math/mathf.h"
#include "engine/physics/capsule_collider.h"
#include "engine/physics/mesh_collider.h"
#include "engine/physics/physics.h"
#include "engine/physics/sphere_collider.h"
#include "engine/testing/harness.h"
#include "physics_fixture.h"

namespace engine::testing {
namespace {

// Keeps the order of the hits, so comparing the result checks order as well as content. A hit
// without a collider becomes "?" and still takes its place in the list.
std::vector<std::string> Names(const std::vector<RaycastHit>& hits) {
  std::vector<std::string> names;
  for (const RaycastHit& h : hits) names.push_back(h.collider ? h.collider->gameObject()->name : "?");
  return names;
}

// Three boxes along +z: a trigger at 5, a solid at 10 on layer 8, a solid at 15.
class RowOfBoxes : public ::testing::Test {
 protected:
  void SetUp() override {
    // The name must exist before RowMasks asks GetMask for "Props".
    h.engine().SetLayerName(8, "Props");
    StaticBox("Trigger", Vector3(0, 0, 5), Vector3::one(), true);
    GameObject* prop = StaticBox("Prop", Vector3(0, 0, 10), Vector3::one());
    prop->SetLayer(8);
    StaticBox("Wall", Vector3(0, 0, 15), Vector3::one());
  }
  Harness h;
};

// The trigger is 1 m deep and centred at z = 5, so its near face is at 4.5. None of the boxes has
// a Rigidbody, so the hit must report none.
TEST_F(RowOfBoxes, NearestHitIncludesTriggersByDefault) {
  RaycastHit hit;
  ASSERT_TRUE(Physics::Raycast(Vector3::zero(), Vector3::forward(), hit));
  EXPECT_EQ(hit.collider->gameObject()->name, "Trigger");
  EXPECT_NEAR(hit.distance, 4.5f, 1e-3f);
  EXPECT_EQ(hit.point, Vector3(0, 0, 4.5f));
  EXPECT_EQ(hit.normal, Vector3(0, 0, -1));
  EXPECT_EQ(hit.transform.get(), hit.collider->transform());
  EXPECT_FALSE(hit.rigidbody);
}

struct MaskCase {
  const char* name;
  // The value -2 is a marker for every layer but "Props", replaced in the test body. The
  // parameters are built before SetUp has named the layer, so the real mask can't be computed
  // here.
  int mask;
  QueryTriggerInteraction triggers;
  float maxDistance;
  std::vector<std::string> expected;
};
// GoogleTest finds this by argument lookup and prints the case's name in place of its raw bytes.
void PrintTo(const MaskCase& c, std::ostream* os) { *os << c.name; }

// RowOfBoxes is a plain fixture, so the parameter interface is added here to let TEST_P reuse the
// same row.
class RowMasks : public RowOfBoxes, public ::testing::WithParamInterface<MaskCase> {};

TEST_P(RowMasks, AllHitsInDistanceOrder) {
  const MaskCase& c = GetParam();
  const int mask = c.mask == -2 ? ~LayerMask::GetMask({"Props"}) : c.mask;
  EXPECT_EQ(Names(Physics::RaycastAll(Vector3::zero(), Vector3::forward(), c.maxDistance, mask, c.triggers)),
            c.expected);
}

// The short ray ends at z = 9, before the near face of Prop at 9.5, so only the trigger is left. A
// mask of 0 selects no layer and must give an empty list, not fall back to a default.
INSTANTIATE_TEST_SUITE_P(
    Queries, RowMasks,
    ::testing::Values(
        MaskCase{"Everything", ~0, QueryTriggerInteraction::UseGlobal, 100.0f, {"Trigger", "Prop", "Wall"}},
        MaskCase{"NoTriggers", ~0, QueryTriggerInteraction::Ignore, 100.0f, {"Prop", "Wall"}},
        MaskCase{"WithoutProps", -2, QueryTriggerInteraction::Collide, 100.0f, {"Trigger", "Wall"}},
        MaskCase{"ShortRay", ~0, QueryTriggerInteraction::UseGlobal, 9.0f, {"Trigger"}},
        MaskCase{"NothingMasked", 0, QueryTriggerInteraction::UseGlobal, 100.0f, {}}),
    [](const ::testing::TestParamInfo<MaskCase>& param) { return std::string(param.param.name); });

// The call passes no trigger choice, so the global setting applies: with it off, the ray goes
// through the trigger at 5 and stops at the solid box at 10.
TEST_F(RowOfBoxes, GlobalTriggerSettingDecidesUseGlobal) {
  Physics::SetQueriesHitTriggers(false);
  RaycastHit hit;
  ASSERT_TRUE(Physics::Raycast(Vector3::zero(), Vector3::forward(), hit));
  EXPECT_EQ(hit.collider->gameObject()->name, "Prop");
}

// Trigger ends at z = 5.5 and Prop starts at 9.5, so the line from 6 to 9 lies wholly in the gap.
// Stretched to 12, it crosses Prop.
TEST_F(RowOfBoxes, LinecastStopsAtItsEnd) {
  EXPECT_FALSE(Physics::Linecast(Vector3(0, 0, 6), Vector3(0, 0, 9)));
  RaycastHit hit;
  ASSERT_TRUE(Physics::Linecast(Vector3(0, 0, 6), Vector3(0, 0, 12), hit));
  EXPECT_EQ(hit.collider->gameObject()->name, "Prop");
}

// The box around the origin reaches from -2 to 2 on each axis. The ray must not report its far
// side at z = 2 either; the first hit is the near face of the next box, at 6 - 0.5 = 5.5.
// RaycastAll has to leave the surrounding box out as well.
TEST(RaycastFromInside, TheBoxAroundTheOriginIsNotHitTheNextOneIs) {
  Harness h;
  StaticBox("Around", Vector3::zero(), Vector3(4, 4, 4));
  StaticBox("Next", Vector3(0, 0, 6), Vector3(1, 1, 1));
  RaycastHit hit;
  ASSERT_TRUE(Physics::Raycast(Vector3::zero(), Vector3::forward(), hit, 50.0f));
  EXPECT_EQ(hit.collider->gameObject()->name, "Next");
  EXPECT_NEAR(hit.distance, 5.5f, 1e-3f);
  EXPECT_EQ(Names(Physics::RaycastAll(Vector3::zero(), Vector3::forward(), 50.0f)), std::vector<std::string>{"Next"});
}

// The start point is 0.2 above the common centre, within the sphere's radius of 2 and on the
// capsule's upright axis. Both shapes surround it at once, so skipping just one of them would
// still fail the test.
TEST(RaycastFromInside, ShapesOfEveryKindAreSkippedFromInside) {
  Harness h;
  GameObject* sphere = GameObject::Create("Sphere");
  sphere->AddComponent<SphereCollider>()->SetRadius(2.0f);
  GameObject* capsule = GameObject::Create("Capsule");
  capsule->AddComponent<CapsuleCollider>()->SetHeight(6.0f);
  StaticBox("Target", Vector3(0, 0, 8), Vector3::one());
  RaycastHit hit;
  ASSERT_TRUE(Physics::Raycast(Vector3(0, 0.2f, 0), Vector3::forward(), hit, 50.0f));
  EXPECT_EQ(hit.collider->gameObject()->name, "Target");
}

TEST(RaycastExact, RaysMeetALongFlatBoxOnItsTop) {
  // A road 400 m long and 10 cm thick over the ground: every ray down finds the road's
  // top, not somewhere near it or the ground beneath.
  Harness h;
  // The scale makes a box 0.1 thick centred at y = 0.05, so its top is at 0.1, while the ground's
  // top is at 0.
  GameObject* road = GameObject::Create("Road");
  road->transform()->SetPosition(Vector3(0, 0.05f, 0));
  road->transform()->SetLocalScale(Vector3(12, 0.1f, 400));
  road->AddComponent<BoxCollider>();
  StaticBox("Ground", Vector3(0, -0.5f, 0), Vector3(400, 1, 400));
  for (int i = 0; i < 100; ++i) {
    // The starts run from (-5, -150) to (4.9, 147) in x and z, inside the road's half sizes of 6
    // and 200. From y = 0.6 a ray of 0.64 reaches y = -0.04, so a ray that missed the road would
    // hit the ground and fail the name check.
    const Vector3 from(-5.0f + 0.1f * static_cast<float>(i), 0.6f, -150.0f + 3.0f * static_cast<float>(i));
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast(from, Vector3::down(), hit, 0.64f)) << i;
    EXPECT_EQ(hit.collider->gameObject()->name, "Road") << i;
    EXPECT_NEAR(hit.point.y, 0.1f, 1e-4f) << i;
    EXPECT_NEAR(hit.distance, 0.5f, 1e-4f) << i;
    EXPECT_NEAR(hit.normal.y, 1.0f, 1e-5f) << i;
  }
}

TEST(RaycastExact, RaysMeetTurnedBoxesSpheresCapsulesAndBodiesOnTheirSurface) {
  Harness h;
  // A box turned 30 degrees about z: its top is the plane through (20, 1, 0) with normal
  // (-sin 30, cos 30, 0).
  GameObject* ramp = StaticBox("Ramp", Vector3(20, 0, 0), Vector3(8, 2, 8));
  ramp->transform()->SetEulerAngles(Vector3(0, 0, 30));
  GameObject* ball = GameObject::Create("Ball");
  ball->transform()->SetPosition(Vector3(-20, 0, 0));
  ball->AddComponent<SphereCollider>()->SetRadius(2.0f);
  GameObject* post = GameObject::Create("Post");
  post->transform()->SetPosition(Vector3(0, 0, 20));
  auto* capsule = post->AddComponent<CapsuleCollider>();
  capsule->SetRadius(0.5f);
  capsule->SetHeight(4.0f);
  Rigidbody* crate = DynamicBox("Crate", Vector3(0, 10, -20), Vector3(2, 2, 2));
  // Without gravity the step below leaves the crate at y = 10, so its top stays at 11.
  crate->SetUseGravity(false);
  h.Step(1, 0.02);

  const float s = std::sin(30.0f * Mathf::Deg2Rad);
  const float c = std::cos(30.0f * Mathf::Deg2Rad);
  struct Case {
    const char* name;
    Vector3 from, direction;
    Vector3 point, normal;
  };
  // Each expected point follows from the shape. Turned box: 1 m right of its centre the top
  // satisfies -s * 1 + c * y = 1, so y = (1 + s) / c, about 1.732. Sphere: offsets of 1 in x and z
  // leave a height of sqrt(4 - 2). Capsule: height 4 less two radii of 0.5 leaves a straight part
  // up to y = 1.5, and 0.3 off the axis the cap rises sqrt(0.25 - 0.09) = 0.4 more, to 1.9.
  const Case cases[] = {
      {"turned box", {21, 10, 1}, Vector3::down(), {21, 1.0f / c + s / c, 1}, {-s, c, 0}},
      {"sphere", {-19, 10, 1}, Vector3::down(), {-19, std::sqrt(2.0f), 1}, Vector3(1, std::sqrt(2.0f), 1) / 2.0f},
      {"capsule side", {5, 0.5f, 20}, Vector3::left(), {0.5f, 0.5f, 20}, Vector3::right()},
      {"capsule cap", {0.3f, 9, 20}, Vector3::down(), {0.3f, 1.5f + std::sqrt(0.25f - 0.09f), 20},
       Vector3(0.3f, std::sqrt(0.25f - 0.09f), 0) / 0.5f},
      {"body's box", {0.4f, 20, -20.3f}, Vector3::down(), {0.4f, 11, -20.3f}, Vector3::up()},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast(k.from, k.direction, hit, 50.0f));
    EXPECT_LT(Vector3::Distance(hit.point, k.point), 1e-3f) << hit.point.ToString(4);
    EXPECT_LT(Vector3::Distance(hit.normal, k.normal), 1e-3f) << hit.normal.ToString(4);
    EXPECT_NEAR(hit.distance, Vector3::Distance(k.from, k.point), 1e-3f);
  }
  // All hits meet them exactly too.
  const std::vector<RaycastHit> all = Physics::RaycastAll(Vector3(21, 10, 1), Vector3::down(), 50.0f);
  ASSERT_EQ(all.size(), 1u);
  EXPECT_LT(Vector3::Distance(all[0].point, cases[0].point), 1e-3f);
}

// The default mask of a ray leaves out layer 2, while that of an overlap includes it. The second
// ray names its length only to reach the mask argument after it.
TEST(RaycastLayers, IgnoreRaycastLayerIsSkippedByDefaultButOverlapsSeeIt) {
  Harness h;
  GameObject* hidden = StaticBox("Hidden", Vector3(0, 0, 3), Vector3::one());
  hidden->SetLayer(2);
  EXPECT_FALSE(Physics::Raycast(Vector3::zero(), Vector3::forward()));
  EXPECT_TRUE(Physics::Raycast(Vector3::zero(), Vector3::forward(), Physics::kInfinity, Physics::AllLayers));
  EXPECT_EQ(Physics::OverlapSphere(Vector3(0, 0, 3), 0.1f).size(), 1u);
}

// Bumper has no Rigidbody of its own, so the hit must name the parent's. Its centre is at z = 10 -
// 2.5 = 7.5 and it is 1 m deep, so its near face is at 7, ahead of the car's own box, which starts
// at 8.
TEST(RaycastBodies, HitReportsTheBodyOfAChildCollider) {
  Harness h;
  Rigidbody* car = DynamicBox("Car", Vector3(0, 0, 10), Vector3(2, 1, 4));
  car->SetUseGravity(false);
  GameObject* bumper = GameObject::Create("Bumper", car->transform());
  bumper->transform()->SetLocalPosition(Vector3(0, 0, -2.5f));
  bumper->AddComponent<BoxCollider>()->SetSize(Vector3(2, 0.5f, 1));
  RaycastHit hit;
  ASSERT_TRUE(Physics::Raycast(Vector3::zero(), Vector3::forward(), hit));
  EXPECT_EQ(hit.collider->gameObject()->name, "Bumper");
  EXPECT_EQ(hit.rigidbody.get(), car);
  EXPECT_NEAR(hit.distance, 7.0f, 1e-3f);
}

TEST(RaycastMesh, TriangleIndexAndTextureCoordinate) {
  Harness h;
  // A 10 x 10 quad in the y = 0 plane, two triangles facing up, UVs over its corners.
  auto mesh = std::make_shared<CollisionMesh>();
  mesh->vertices = {{0, 0, 0}, {0, 0, 10}, {10, 0, 10}, {10, 0, 0}};
  // The quad is split along the line x = z. Triangle 0 covers the side where z is larger and
  // triangle 1 the side where x is larger. The vertex order makes both face up, which decides the
  // normal and the side that rays can hit.
  mesh->triangles = {0, 1, 2, 0, 2, 3};
  mesh->uv = {{0, 0}, {0, 1}, {1, 1}, {1, 0}};
  GameObject* ground = GameObject::Create("Ground");
  ground->AddComponent<MeshCollider>()->SetSharedMesh(mesh);
  RaycastHit hit;
  // At (7.5, 2.5) x is larger, so triangle 1 is hit. The UVs run from 0 to 1 over 10 m, which
  // gives 7.5 / 10 = 0.75 and 2.5 / 10 = 0.25. The later ray at (1, 8) falls on triangle 0.
  ASSERT_TRUE(Physics::Raycast(Vector3(7.5f, 5, 2.5f), Vector3::down(), hit));
  EXPECT_EQ(hit.triangleIndex, 1);
  EXPECT_NEAR(hit.textureCoord.x, 0.75f, 1e-4f);
  EXPECT_NEAR(hit.textureCoord.y, 0.25f, 1e-4f);
  EXPECT_EQ(hit.normal, Vector3::up());
  ASSERT_TRUE(Physics::Raycast(Vector3(1, 5, 8), Vector3::down(), hit));
  EXPECT_EQ(hit.triangleIndex, 0);
  // From below, the back of the surface is not hit.
  EXPECT_FALSE(Physics::Raycast(Vector3(5, -5, 5), Vector3::up()));
}

TEST(SphereCastQuery, HitsWhatTheSphereSweepsIntoNotWhatItStartsIn) {
  Harness h;
  StaticBox("Start", Vector3::zero(), Vector3::one());
  // Its near side is at x = 1.2 - 0.5 = 0.7: out of reach of a thin ray along x = 0, but within
  // the sphere's radius of 0.8.
  StaticBox("Side", Vector3(1.2f, 0, 5), Vector3::one());
  StaticBox("Far", Vector3(0, 0, 12), Vector3::one());
  RaycastHit hit;
  EXPECT_FALSE(Physics::Raycast(Vector3(0, 0, 1), Vector3::forward(), hit, 6.0f));  // thin ray misses Side
  ASSERT_TRUE(Physics::SphereCast(Vector3::zero(), 0.8f, Vector3::forward(), hit, 50.0f));
  EXPECT_EQ(hit.collider->gameObject()->name, "Side");
  EXPECT_EQ(Names(Physics::SphereCastAll(Vector3::zero(), 0.8f, Vector3::forward(), 50.0f)),
            (std::vector<std::string>{"Side", "Far"}));
  // The distance is how far the sphere's centre travels, not how far away the contact is: the face
  // of Far is at 11.5, and the sphere touches it 0.8 earlier, at 10.7.
  EXPECT_NEAR(Physics::SphereCastAll(Vector3::zero(), 0.8f, Vector3::forward(), 50.0f).back().distance, 10.7f, 0.02f);
}

TEST(OverlapQuery, FindsTouchingCollidersOnceInJoinOrder) {
  Harness h;
  StaticBox("A", Vector3(2, 0, 0), Vector3::one());
  StaticBox("B", Vector3(-2, 0, 0), Vector3::one(), true);
  StaticBox("Away", Vector3(10, 0, 0), Vector3::one());
  Rigidbody* body = DynamicBox("Body", Vector3(0, 2, 0));
  // The child's sphere belongs to the same body as the box, yet the overlap must list the two
  // colliders separately and each once.
  GameObject* child = GameObject::Create("Child", body->transform());
  child->AddComponent<SphereCollider>();
  std::vector<std::string> names;
  for (Collider* c : Physics::OverlapSphere(Vector3::zero(), 2.0f)) names.push_back(c->gameObject()->name);
  EXPECT_EQ(names, (std::vector<std::string>{"A", "B", "Body", "Child"}));
  // Ignoring triggers drops B and leaves the other three.
  EXPECT_EQ(Physics::OverlapSphere(Vector3::zero(), 2.0f, Physics::AllLayers, QueryTriggerInteraction::Ignore).size(),
            3u);
  // The top of Away is at y = 0.5. A sphere of 0.5 centred at 0.9 reaches down to 0.4 and touches
  // it; centred at 2 it stops at 1.5.
  EXPECT_TRUE(Physics::CheckSphere(Vector3(10, 0.9f, 0), 0.5f));
  EXPECT_FALSE(Physics::CheckSphere(Vector3(10, 2, 0), 0.5f));
}

TEST(QueryState, DeactivatedAndMovedCollidersAreSeenAsTheyAre) {
  Harness h;
  GameObject* box = StaticBox("Box", Vector3(0, 0, 5), Vector3::one());
  h.Step(1, 0.02);
  box->SetActive(false);
  // No step runs between the deactivation and this ray, so the change has to show at once.
  EXPECT_FALSE(Physics::Raycast(Vector3::zero(), Vector3::forward()));
  box->SetActive(true);
  box->transform()->SetPosition(Vector3(0, 0, 8));
  h.Step(1, 0.02);
  RaycastHit hit;
  ASSERT_TRUE(Physics::Raycast(Vector3::zero(), Vector3::forward(), hit));
  // The box now starts at 8 - 0.5 = 7.5. A distance of 4.5 would mean that it came back at its old
  // place.
  EXPECT_NEAR(hit.distance, 7.5f, 1e-3f);
}

// A valid forward ray would meet the box at 4.5, so each miss here comes from the bad argument: a
// zero direction, a NaN origin, or a NaN or negative length. A NaN or negative radius must
// likewise find nothing.
TEST(QueryInput, BadArgumentsHitNothing) {
  Harness h;
  StaticBox("Box", Vector3(0, 0, 5), Vector3::one());
  const float nan = std::numeric_limits<float>::quiet_NaN();
  EXPECT_FALSE(Physics::Raycast(Vector3::zero(), Vector3::zero()));
  EXPECT_FALSE(Physics::Raycast(Vector3(nan, 0, 0), Vector3::forward()));
  EXPECT_FALSE(Physics::Raycast(Vector3::zero(), Vector3::forward(), nan));
  EXPECT_FALSE(Physics::Raycast(Vector3::zero(), Vector3::forward(), -1.0f));
  RaycastHit hit;
  EXPECT_FALSE(Physics::SphereCast(Vector3::zero(), nan, Vector3::forward(), hit));
  EXPECT_TRUE(Physics::OverlapSphere(Vector3::zero(), -1.0f).empty());
}

// Big spheres take whole colliders without the exact test; the answer must be the same
// set, in creation order, as each collider's own closest point says.
TEST(OverlapSphereScene, SameCollidersInCreationOrderAsTheExactDistance) {
  Harness h;
  // The fixed seed gives the same scene on each run of a build, so a failing query can be
  // repeated.
  std::mt19937 rng(7);
  std::uniform_real_distribution<float> at(-30.0f, 30.0f), size(0.2f, 4.0f), turn(0.0f, 360.0f);
  std::vector<Collider*> all;
  for (int i = 0; i < 300; ++i) {
    GameObject* go = GameObject::Create("Thing" + std::to_string(i));
    // Heights are squeezed to between -9 and 9, which keeps the colliders near the plane y = 0
    // where the query centres lie.
    go->transform()->SetPosition(Vector3(at(rng), at(rng) * 0.3f, at(rng)));
    go->transform()->SetRotation(Quaternion::Euler(turn(rng), turn(rng), turn(rng)));
    go->transform()->SetLocalScale(Vector3(size(rng), size(rng), size(rng)) * 0.5f);
    // Shapes repeat every 3 objects and bodies every 4, so over 12 objects each shape occurs both
    // with a body and without one.
    switch (i % 3) {
      case 0: go->AddComponent<BoxCollider>()->SetSize(Vector3(size(rng), size(rng), size(rng))); break;
      case 1: go->AddComponent<SphereCollider>()->SetRadius(size(rng) * 0.5f); break;
      default: go->AddComponent<CapsuleCollider>()->SetHeight(size(rng) * 2.0f); break;
    }
    // Filled in creation order, which the expected list below inherits.
    all.push_back(go->GetComponent<Collider>());
    if (i % 4 == 0) go->AddComponent<Rigidbody>()->SetIsKinematic(true);  // a body's compound
  }
  // No step runs in this test, so the new transforms are handed to physics here, before the first
  // query.
  Physics::SyncTransforms();
  int ambiguous = 0;
  for (int q = 0; q < 40; ++q) {
    const Vector3 center(at(rng), 0.0f, at(rng));
    // Even queries have radii from about 0.6 to 12, odd ones from about 2.4 to 48, so both partly
    // covered and wholly swallowed colliders occur.
    const float radius = q % 2 == 0 ? size(rng) * 3.0f : size(rng) * 12.0f;
    std::vector<Collider*> expected;
    std::vector<Collider*> unsure;  // within a hair of the surface: either answer stands
    for (Collider* c : all) {
      const float d = Vector3::Distance(c->ClosestPoint(center), center);
      // With a radius of 10, a collider 9.9 away is expected, one at 10.1 is not, and one at 10.03
      // is left undecided.
      if (std::fabs(d - radius) < 0.05f) unsure.push_back(c);
      else if (d < radius) expected.push_back(c);
    }
    ambiguous += static_cast<int>(unsure.size());
    std::vector<Collider*> got = Physics::OverlapSphere(center, radius);
    // Undecided colliders are absent from the expected list, so they are taken out of the answer
    // too. The rest keep their order, and the comparison then also catches a wrong order or a
    // duplicate.
    std::erase_if(got, [&](Collider* c) { return std::find(unsure.begin(), unsure.end(), c) != unsure.end(); });
    EXPECT_EQ(got, expected) << "query " << q << " at " << center.x << "," << center.z << " r " << radius;
  }
  // Out of 40 * 300 = 12000 pairs, fewer than 100 may be left undecided; otherwise the test could
  // pass while checking little.
  EXPECT_LT(ambiguous, 100);  // the band stays thin
}

}  // namespace
}  // namespace engine::testing
