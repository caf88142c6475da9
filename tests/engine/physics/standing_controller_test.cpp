// A character controller standing still repeats its last move while nothing around it
// changes; whatever changes near it, it reports exactly what a fresh move would.

#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/physics/character_controller.h"
#include "engine/physics/controller_collider_hit.h"
#include "engine/physics/physics.h"
#include "engine/testing/harness.h"
#include "physics_fixture.h"

namespace engine::testing {
namespace {

// Runs the same short scene twice, once letting the character controller reuse its last move and
// once forcing a fresh one, and requires identical traces. Trace records one text line per move,
// built from the move's results and from the hits that ExactHitLog has gathered. Floats are
// written as their raw bits, so differences that rounding or the equality of 0 and -0 would hide
// still count. Each case may disturb the scene at a set step, and the end position is then
// compared with an undisturbed run to show that the disturbance mattered. A last test checks that
// standing still leaves the transform unwritten.
std::string Bits(const Vector3& v) {
  return std::to_string(std::bit_cast<uint32_t>(v.x)) + "," + std::to_string(std::bit_cast<uint32_t>(v.y)) + "," +
         std::to_string(std::bit_cast<uint32_t>(v.z));
}

// Each hit as its object, point and normal, bit for bit.
class ExactHitLog : public Component {
 public:
  // The string belongs to the caller, who clears it before a move; the log just appends to it.
  explicit ExactHitLog(std::string* out) : out_(out) {}
  // Hits are kept in the order they are reported, so a reused move that swaps two of them fails as
  // well.
  void OnControllerColliderHit(const ControllerColliderHit& hit) override {
    *out_ += (hit.gameObject ? hit.gameObject->name : "?") + " " + Bits(hit.point) + " " + Bits(hit.normal) + ";";
  }

 private:
  std::string* out_;
};

// What the events can reach. `mover` stays null until an event creates it.
struct Scene {
  GameObject* floor = nullptr;
  CharacterController* cc = nullptr;
  Rigidbody* mover = nullptr;
};

// An empty `event` means that nothing is disturbed.
struct StandingCase {
  const char* name;
  // Changes the world before the move of the given step.
  std::function<void(Scene&, int)> event;
  // Whether the controller ends elsewhere than one left standing.
  bool moves;
};
void PrintTo(const StandingCase& c, std::ostream* os) { *os << c.name; }

// Events come at step 30 or 40, which leaves the controller time to settle first and about 50
// moves or more to react.
constexpr int kSteps = 90;

// One line per step: position, flags, velocity and hits of the move, bit for bit. With
// `forget` the controller is made to drop what it kept before every move.
std::vector<std::string> Trace(const StandingCase& c, bool forget) {
  Harness h;
  Scene scene;
  scene.floor = StaticBox("Floor", Vector3(0, -0.5f, 0), Vector3(40, 1, 40));
  GameObject* player = GameObject::Create("Player");
  player->transform()->SetPosition(Vector3(0, 1.1f, 0));
  scene.cc = player->AddComponent<CharacterController>();
  std::string hits;
  player->AddComponent<ExactHitLog>(&hits);
  std::vector<std::string> trace;
  for (int step = 0; step < kSteps; ++step) {
    h.Step(1, 1.0 / 60.0);
    // Runs after the world's step and right before the move, so a change made here has not been
    // through a step when the controller must notice it.
    if (c.event) c.event(scene, step);
    // Writing back the same width leaves the shape as it was, so the two runs differ in nothing
    // but the reuse.
    if (forget) scene.cc->SetSkinWidth(scene.cc->skinWidth());
    hits.clear();
    // Five metres per second downwards, about 0.083 m per move, keeps the controller pressed onto
    // the floor.
    const uint32_t flags = scene.cc->Move(Vector3(0, -5, 0) * (1.0f / 60.0f));
    // The position must stay first and free of spaces: the test cuts it out up to the first space.
    trace.push_back(Bits(player->transform()->position()) + " " + std::to_string(flags) + " " +
                    std::to_string(scene.cc->collisionFlags()) + " " + std::to_string(scene.cc->isGrounded()) +
                    " " + Bits(scene.cc->velocity()) + " " + hits);
  }
  return trace;
}

class Standing : public ::testing::TestWithParam<StandingCase> {};

TEST_P(Standing, RepeatsExactlyWhatAFreshMoveWouldGive) {
  const StandingCase& c = GetParam();
  const std::vector<std::string> kept = Trace(c, false);
  const std::vector<std::string> fresh = Trace(c, true);
  ASSERT_EQ(kept.size(), fresh.size());
  // Stops at the first differing step, since the later ones start from a different position and
  // would only add noise.
  for (size_t i = 0; i < kept.size(); ++i) ASSERT_EQ(kept[i], fresh[i]) << "step " << i;
  const std::vector<std::string> still = Trace(StandingCase{"still", nullptr, false}, true);
  // Compares just the final positions. Without this, an event that never touched the controller
  // would pass, both traces being equal for the wrong reason.
  EXPECT_EQ(kept.back().substr(0, kept.back().find(' ')) != still.back().substr(0, still.back().find(' ')), c.moves)
      << "the change reached the controller";
}

INSTANTIATE_TEST_SUITE_P(
    Cases, Standing,
    ::testing::Values(
        StandingCase{"StandsStill", nullptr, false},
        StandingCase{"PushedByAKinematicBox",
                     [](Scene& s, int step) {
                       // Created at step 30 and moved from step 31 to 59: 29 moves of 0.02 bring
                       // its centre from x = 1.3 to 0.72, into the controller's side.
                       if (step == 30) {
                         s.mover = DynamicBox("Pusher", Vector3(1.3f, 1.0f, 0.0f));
                         s.mover->SetIsKinematic(true);
                       }
                       if (step > 30 && step < 60) {
                         Transform* box = s.mover->transform();
                         box->SetPosition(box->position() + Vector3(-0.02f, 0, 0));
                       }
                     },
                     true},
        StandingCase{"HitByAFallingBall",
                     [](Scene&, int step) {
                       // The event only drops the ball. It arrives some steps later through
                       // simulation, so the kept move has to be given up without any call from the
                       // test at that moment.
                       if (step == 30) DynamicSphere("Ball", Vector3(0.2f, 3.5f, 0), 0.4f, 5.0f);
                     },
                     true},
        StandingCase{"FloorRemoved", [](Scene& s, int step) {
                       // Disables the collider alone; the floor object itself stays active.
                       if (step == 40) s.floor->GetComponent<BoxCollider>()->SetEnabled(false);
                     },
                     true},
        StandingCase{"FloorLowered", [](Scene& s, int step) {
                       // Puts the floor's top at -0.3, out from under the feet.
                       if (step == 40) s.floor->transform()->SetPosition(Vector3(0, -0.8f, 0));
                     },
                     true},
        StandingCase{"FloorRaised", [](Scene& s, int step) {
                       // Puts the floor's top at 0.2, up into the controller where it stands.
                       if (step == 40) s.floor->transform()->SetPosition(Vector3(0, -0.3f, 0));
                     },
                     true},
        StandingCase{"FloorLayerIgnored", [](Scene& s, int step) {
                       if (step == 40) {
                         // Nothing moves here: the floor is lost purely through its layer and the
                         // rule between layers 0 and 8.
                         s.floor->SetLayer(8);
                         Physics::IgnoreLayerCollision(0, 8);
                       }
                     },
                     true},
        StandingCase{"BoxAppearsAtItsFeet", [](Scene&, int step) {
                       // Its top is at 0.2 as in FloorRaised, but it comes from a collider that
                       // did not exist at the last move.
                       if (step == 40) StaticBox("Crate", Vector3(0, 0.1f, 0), Vector3(1.5f, 0.2f, 1.5f));
                     },
                     true},
        StandingCase{"ShapeChanged", [](Scene& s, int step) {
                       // Here the surroundings stay the same and the controller's own shape
                       // changes.
                       if (step == 40) s.cc->SetCenter(Vector3(0, 0.3f, 0));
                     },
                     true}),
    [](const ::testing::TestParamInfo<StandingCase>& p) { return std::string(p.param.name); });

TEST(StandingController, StandingStillWritesNoTransformAndStillReportsItsGround) {
  Harness h;
  StaticBox("Floor", Vector3(0, -0.5f, 0), Vector3(40, 1, 40));
  GameObject* player = GameObject::Create("Player");
  player->transform()->SetPosition(Vector3(0, 1.1f, 0));
  auto* cc = player->AddComponent<CharacterController>();
  std::string hits;
  player->AddComponent<ExactHitLog>(&hits);
  const Vector3 fall = Vector3(0, -5, 0) * (1.0f / 60.0f);
  // Lets the controller settle, so the stamp below is taken when it already stands.
  for (int i = 0; i < 30; ++i) {
    h.Step(1, 1.0 / 60.0);
    cc->Move(fall);
  }
  const uint64_t stamp = player->transform()->changeStamp();
  const std::string position = Bits(player->transform()->position());
  for (int i = 0; i < 20; ++i) {
    h.Step(1, 1.0 / 60.0);
    hits.clear();
    // Equality, not a bit test: no side or top contact may be reported along with the ground.
    EXPECT_EQ(cc->Move(fall), static_cast<uint32_t>(kCollisionBelow));
    EXPECT_TRUE(cc->isGrounded());
    EXPECT_EQ(hits.substr(0, 6), "Floor ") << "every move still reports its ground";
  }
  // Comparing positions would miss a write of the same value; the stamp shows that too.
  EXPECT_EQ(player->transform()->changeStamp(), stamp) << "the transform is never written again";
  EXPECT_EQ(Bits(player->transform()->position()), position);
  // The move asks for 5 m/s downwards, but the velocity is what was really covered: exactly zero.
  EXPECT_EQ(Bits(cc->velocity()), Bits(Vector3::zero()));
}

}  // namespace
}  // namespace engine::testing
