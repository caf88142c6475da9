// Integration, forces in the four modes, refusals of bad values, and determinism.

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "engine/physics/physics.h"
#include "engine/testing/harness.h"
#include "physics_fixture.h"

namespace engine::testing {
namespace {

// Builds small physics scenes, runs them in fixed steps and compares the positions, speeds and
// spins of bodies with values worked out by hand. A test makes its Harness first, adds bodies
// through the fixture helpers, then sets velocities, pushes or flags on them and steps the
// harness. Results are read after those steps, so a check covers both the call and the step that
// carries it out. Gravity is switched off where it would blur the measured effect and left on
// where resisting it is the point.
constexpr double kStep = 0.02;  // one fixed step per frame

TEST(RigidbodyMotion, FreeFallFollowsSemiImplicitEuler) {
  Harness h;
  Rigidbody* rb = DynamicSphere("Ball", Vector3(0, 100, 0));
  const int steps = 25;
  h.Step(steps, kStep);
  // v += g dt, then y += v dt, each step: y = y0 + g dt^2 n(n+1)/2.
  const double g = -9.81, dt = 0.02;
  // For 25 steps the drop is 9.81 * 0.0004 * 325 = 1.2753, so y should be 98.7247. Moving by the
  // old velocity would drop 1.1772 and the exact parabola 1.2263; the tolerance of 1e-3 tells all
  // three apart.
  const double expected = 100.0 + g * dt * dt * steps * (steps + 1) / 2.0;
  EXPECT_NEAR(rb->transform()->position().y, expected, 1e-3);
  EXPECT_NEAR(rb->velocity().y, g * dt * steps, 1e-4);
}

TEST(RigidbodyMotion, FallingSphereRestsOnTheFloor) {
  Harness h;
  // One metre thick and centred at -0.5, the floor has its top at y = 0, so a sphere of radius 0.5
  // comes to rest with its centre at 0.5.
  StaticBox("Floor", Vector3(0, -0.5f, 0), Vector3(20, 1, 20));
  Rigidbody* rb = DynamicSphere("Ball", Vector3(0, 3, 0), 0.5f);
  // The fall of 2.5 m takes about 0.7 s; the rest of the 3 s lets any bounce die down before the
  // speed is checked.
  h.StepSeconds(3.0, kStep);
  EXPECT_NEAR(rb->transform()->position().y, 0.5f, 0.03f);
  EXPECT_NEAR(rb->velocity().magnitude(), 0.0f, 0.05f);
}

TEST(RigidbodyMotion, BodyMovedByCodeJumpsThere) {
  Harness h;
  Rigidbody* rb = DynamicSphere("Ball", Vector3(0, 0, 0));
  // Without gravity the step after the jump has no motion of its own to add, so the position can
  // be compared exactly.
  rb->SetUseGravity(false);
  h.Step(1, kStep);
  rb->transform()->SetPosition(Vector3(5, 6, 7));
  h.Step(1, kStep);
  EXPECT_EQ(rb->transform()->position(), Vector3(5, 6, 7));
}

// One row of the force table: a mode, a mass and the speed they should give together.
struct ModeCase {
  // Also becomes the suffix of the test's name, so it must be unique in the table and free of
  // spaces.
  const char* name;
  ForceMode mode;
  float mass;
  float expectedSpeed;  // after one step of 0.02 s with a push of 10 along x
};
// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// ModeCase; without it a failure prints the struct's raw bytes.
void PrintTo(const ModeCase& c, std::ostream* os) { *os << c.name; }

class ForceModes : public ::testing::TestWithParam<ModeCase> {};

TEST_P(ForceModes, SpeedAfterOneStep) {
  const ModeCase& c = GetParam();
  Harness h;
  Rigidbody* rb = DynamicSphere("Ball", Vector3::zero(), 0.5f, c.mass);
  rb->SetUseGravity(false);
  rb->AddForce(Vector3(10, 0, 0), c.mode);
  h.Step(1, kStep);
  EXPECT_NEAR(rb->velocity().x, c.expectedSpeed, 1e-4f);
  h.Step(1, kStep);  // applied once only
  // A push left queued would be added again here: ForceLight would read 0.4 instead of 0.2.
  EXPECT_NEAR(rb->velocity().x, c.expectedSpeed, 1e-4f);
}

// Force gives 10 * 0.02 / mass, so 0.2 at mass 1 and 0.05 at mass 4. Acceleration leaves the mass
// out and gives 0.2 for both. Impulse leaves the step out and gives 10 / 4 = 2.5 when heavy;
// VelocityChange leaves both out and gives 10. The heavy rows are what separate the modes that
// divide by mass from those that don't.
INSTANTIATE_TEST_SUITE_P(
    AllModes, ForceModes,
    ::testing::Values(ModeCase{"ForceLight", ForceMode::Force, 1.0f, 0.2f},
                      ModeCase{"ForceHeavy", ForceMode::Force, 4.0f, 0.05f},
                      ModeCase{"AccelerationLight", ForceMode::Acceleration, 1.0f, 0.2f},
                      ModeCase{"AccelerationHeavy", ForceMode::Acceleration, 4.0f, 0.2f},
                      ModeCase{"ImpulseLight", ForceMode::Impulse, 1.0f, 10.0f},
                      ModeCase{"ImpulseHeavy", ForceMode::Impulse, 4.0f, 2.5f},
                      ModeCase{"VelocityChangeHeavy", ForceMode::VelocityChange, 4.0f, 10.0f}),
    [](const ::testing::TestParamInfo<ModeCase>& param) { return std::string(param.param.name); });

TEST(RigidbodyForces, RelativeForceUsesBodyAxes) {
  Harness h;
  Rigidbody* rb = DynamicSphere("Ball", Vector3::zero());
  rb->SetUseGravity(false);
  // No step runs between this turn and the push, so the push has to use the rotation just written.
  // Read along world axes, it would end up in z and leave x at 0.
  rb->transform()->SetRotation(Quaternion::Euler(0, 90, 0));  // forward becomes +x
  rb->AddRelativeForce(Vector3(0, 0, 3), ForceMode::VelocityChange);
  h.Step(1, kStep);
  EXPECT_NEAR(rb->velocity().x, 3.0f, 1e-4f);
  EXPECT_NEAR(rb->velocity().z, 0.0f, 1e-4f);
}

TEST(RigidbodyForces, ForceAtAnOffPointAlsoSpins) {
  Harness h;
  Rigidbody* rb = DynamicSphere("Ball", Vector3::zero());
  rb->SetUseGravity(false);
  // An impulse of 1 along z, applied one metre to the side of the centre, so it must both move and
  // turn the body.
  rb->AddForceAtPosition(Vector3(0, 0, 1), Vector3(1, 0, 0), ForceMode::Impulse);
  h.Step(1, kStep);
  // At the default mass of 1 the speed should be near 1. The bounds here and on the spin are loose
  // because the test is after direction, not exact size.
  EXPECT_GT(rb->velocity().z, 0.5f);
  // r x F = (1,0,0) x (0,0,1) = (0,-1,0).
  EXPECT_LT(rb->angularVelocity().y, -0.1f);
  EXPECT_NEAR(rb->angularVelocity().x, 0.0f, 1e-4f);
}

TEST(RigidbodyForces, AngularSpeedIsCappedAtSevenUnlessRaised) {
  Harness h;
  Rigidbody* rb = DynamicSphere("Ball", Vector3::zero());
  rb->SetUseGravity(false);
  // Drag would take a little off the spin within the step and pull the reading below the cap.
  rb->SetAngularDrag(0.0f);
  rb->AddTorque(Vector3(0, 1000, 0), ForceMode::VelocityChange);
  h.Step(1, kStep);
  EXPECT_NEAR(rb->angularVelocity().magnitude(), 7.0f, 1e-3f);
  // Raising the cap doesn't speed the body up by itself, so a second torque is needed to drive the
  // spin from 7 to the new limit.
  rb->SetMaxAngularVelocity(50.0f);
  rb->AddTorque(Vector3(0, 1000, 0), ForceMode::VelocityChange);
  h.Step(1, kStep);
  EXPECT_NEAR(rb->angularVelocity().magnitude(), 50.0f, 1e-2f);
}

TEST(RigidbodyForces, ExplosionPushesAwayAndFadesWithDistance) {
  Harness h;
  Rigidbody* near = DynamicSphere("Near", Vector3(2, 0, 0));
  Rigidbody* far = DynamicSphere("Far", Vector3(-8, 0, 0));
  Rigidbody* outside = DynamicSphere("Outside", Vector3(0, 0, 20));
  for (Rigidbody* rb : {near, far, outside}) {
    rb->SetUseGravity(false);
    // The push is 10 * (1 - distance / 10), with distance taken to the body's centre: 8 at 2 m, 2
    // at 8 m. The sphere at 20 m lies beyond the radius and must get exactly nothing; without the
    // cut-off the formula would pull it inwards with -10.
    rb->AddExplosionForce(10.0f, Vector3::zero(), 10.0f, 0.0f, ForceMode::VelocityChange);
  }
  h.Step(1, kStep);
  EXPECT_NEAR(near->velocity().x, 8.0f, 1e-3f);
  EXPECT_NEAR(far->velocity().x, -2.0f, 1e-3f);
  EXPECT_EQ(outside->velocity(), Vector3::zero());
}

TEST(RigidbodyRefusals, NonFiniteValuesAreRefusedAndStateStaysFinite) {
  Harness h;
  Rigidbody* rb = DynamicSphere("Ball", Vector3(0, 10, 0));
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const float inf = std::numeric_limits<float>::infinity();
  rb->AddForce(Vector3(nan, 0, 0));
  rb->AddTorque(Vector3(0, inf, 0), ForceMode::Impulse);
  // The force is finite and only the point is bad, yet the whole call must be dropped. Applying
  // the force alone would carry x past the 1e-6 allowed below.
  rb->AddForceAtPosition(Vector3(1, 0, 0), Vector3(nan, 0, 0));
  rb->SetVelocity(Vector3(0, -inf, 0));
  rb->SetAngularVelocity(Vector3(nan, nan, nan));
  rb->MovePosition(Vector3(inf, 0, 0));
  rb->SetMass(0.0f);
  // Several steps give a stored NaN or infinity time to spread into position and spin, where the
  // checks below would catch it.
  h.Step(5, kStep);
  // The whole text is compared, so the wording and the two-decimal form of the vector are part of
  // what is tested.
  EXPECT_TRUE(h.Logged("Rigidbody AddForce refused a non-finite force: (nan, 0.00, 0.00)"));
  EXPECT_TRUE(h.Logged("Rigidbody mass must be positive and finite: 0.000000"));
  const Vector3 p = rb->transform()->position();
  EXPECT_TRUE(std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z));
  EXPECT_NEAR(p.x, 0.0f, 1e-6f);
  EXPECT_EQ(rb->angularVelocity(), Vector3::zero());
  EXPECT_FLOAT_EQ(rb->mass(), 1.0f);
  EXPECT_LT(p.y, 10.0f);  // still falling normally
}

TEST(RigidbodyMassProperties, CentreOfMassAndInertiaKeptAsWritten) {
  Harness h;
  // Mass 3 and size (2, 1, 1) give 3 * 2 / 12 = 0.5 about x and 3 * 5 / 12 = 1.25 about y; unequal
  // sides make a mixed-up axis show.
  Rigidbody* rb = DynamicBox("Crate", Vector3::zero(), Vector3(2, 1, 1), 3.0f);
  h.Step(1, kStep);
  const Vector3 automatic = rb->inertiaTensor();
  // Box inertia: m (b^2 + c^2) / 12 per axis.
  EXPECT_NEAR(automatic.x, 3.0f * (1 + 1) / 12.0f, 1e-2f);
  EXPECT_NEAR(automatic.y, 3.0f * (4 + 1) / 12.0f, 1e-2f);
  rb->SetCenterOfMass(Vector3(0, -0.4f, 0));
  rb->SetInertiaTensor(Vector3(1, 2, 3));
  // Changing the colliders recomputes nothing that was written.
  rb->GetComponent<BoxCollider>()->SetSize(Vector3(4, 4, 4));
  // Had the new 4 m cube been taken into account, the centre would return to zero and the inertia
  // become 3 * 32 / 12 = 8 on each axis.
  h.Step(2, kStep);
  EXPECT_EQ(rb->centerOfMass(), Vector3(0, -0.4f, 0));
  EXPECT_EQ(rb->inertiaTensor(), Vector3(1, 2, 3));
  // The crate is falling, so the centre is compared with its present position. Nothing has turned
  // it, which is why the local offset can be added without rotating it.
  EXPECT_EQ(rb->worldCenterOfMass(), rb->transform()->position() + Vector3(0, -0.4f, 0));
}

TEST(RigidbodyKinematic, KinematicIgnoresGravityAndMovesWhereTold) {
  Harness h;
  Rigidbody* rb = DynamicBox("Lift", Vector3::zero());
  rb->SetIsKinematic(true);
  // Gravity is still on, so staying at exactly zero for five steps shows that the kinematic flag
  // holds the body.
  h.Step(5, kStep);
  EXPECT_EQ(rb->transform()->position(), Vector3::zero());
  // The target is taken up by the following step, which must land on it exactly and not merely
  // head towards it.
  rb->MovePosition(Vector3(0, 1, 0));
  h.Step(1, kStep);
  EXPECT_EQ(rb->transform()->position(), Vector3(0, 1, 0));
}

TEST(RigidbodyConstraints, FrozenAxesDoNotMove) {
  Harness h;
  Rigidbody* rb = DynamicSphere("Ball", Vector3(0, 5, 0));
  // Gravity pulls along the frozen y axis and the torque below acts on the frozen rotation, so
  // both locks are under load while x stays free.
  rb->SetConstraints(kFreezePositionY | kFreezeRotation);
  rb->AddForce(Vector3(1, 0, 0), ForceMode::VelocityChange);
  rb->AddTorque(Vector3(0, 5, 0), ForceMode::VelocityChange);
  h.Step(10, kStep);
  EXPECT_NEAR(rb->transform()->position().y, 5.0f, 1e-5f);
  // At 1 m/s, ten steps cover about 0.2 m; half of that is asked for.
  EXPECT_GT(rb->transform()->position().x, 0.1f);
  EXPECT_EQ(rb->angularVelocity(), Vector3::zero());
}

// Two instances fed the same scene end bit-for-bit in the same state.
TEST(PhysicsDeterminism, SameInputsSameResult) {
  // The harness lives inside the lambda, so the first world is gone before the second is built.
  // Plain floats are returned because the body pointers mean nothing after that.
  auto run = []() {
    Harness h;
    StaticBox("Floor", Vector3(0, -0.5f, 0), Vector3(30, 1, 30));
    std::vector<Rigidbody*> bodies;
    // Twelve boxes start 1.1 m apart in height, shifted sideways in a cycle of three and each
    // turned differently. They tumble onto one another, so a change in the order in which contacts
    // are solved would alter the end state.
    for (int i = 0; i < 12; ++i) {
      Rigidbody* rb = DynamicBox("Box" + std::to_string(i),
                                 Vector3(0.3f * static_cast<float>(i % 3), 1.0f + 1.1f * static_cast<float>(i), 0.2f));
      rb->transform()->SetRotation(Quaternion::Euler(0, 17.0f * static_cast<float>(i), 5));
      bodies.push_back(rb);
    }
    h.StepSeconds(2.0, kStep);
    std::vector<float> state;
    for (Rigidbody* rb : bodies) {
      const Vector3 p = rb->transform()->position();
      const Quaternion q = rb->transform()->rotation();
      // Seven floats per box, 84 in all. They are compared below with no tolerance.
      state.insert(state.end(), {p.x, p.y, p.z, q.x, q.y, q.z, q.w});
    }
    return state;
  };
  const std::vector<float> a = run();
  const std::vector<float> b = run();
  ASSERT_EQ(a.size(), b.size());
  for (size_t i = 0; i < a.size(); ++i) EXPECT_EQ(a[i], b[i]) << i;
}

TEST(RigidbodyMassProperties, BodiesRemadeTogetherKeepTheirOwnColliders) {
  // Several bodies made kinematic and back in one frame are remade from one pass over
  // the colliders: each must still be built from its own.
  Harness h;
  std::vector<Rigidbody*> bodies;
  for (int i = 0; i < 3; ++i) {
    GameObject* root = GameObject::Create("Cart" + std::to_string(i));
    root->transform()->SetPosition(Vector3(10.0f * static_cast<float>(i), 0, 0));
    // The parts sit at 0 and 4 along x, so the centre of a cart is 2 m from its root. Roots are 10
    // m apart, so a body built from a neighbour's parts would miss by metres.
    for (float x : {0.0f, 4.0f}) {
      GameObject* part = GameObject::Create("Part", root->transform());
      part->transform()->SetLocalPosition(Vector3(x, 0, 0));
      part->AddComponent<BoxCollider>();
    }
    auto* body = root->AddComponent<Rigidbody>();
    body->SetUseGravity(false);
    bodies.push_back(body);
  }
  h.Step(1, kStep);
  // All three are switched before the next step, and again on the way back; a step inside the loop
  // would remake them one at a time and miss the case.
  for (Rigidbody* body : bodies) body->SetIsKinematic(true);
  h.Step(1, kStep);
  for (Rigidbody* body : bodies) {
    body->SetIsKinematic(false);
    // Set after leaving kinematic and before the step, so the speed also has to survive the
    // remaking.
    body->SetVelocity(Vector3(0, 0, 2));
  }
  h.Step(1, kStep);
  for (Rigidbody* body : bodies) {
    EXPECT_LT(Vector3::Distance(body->worldCenterOfMass(), body->transform()->position() + Vector3(2, 0, 0)), 1e-3f)
        << body->gameObject()->name << ": the centre of both its parts";
    EXPECT_NEAR(body->velocity().z, 2.0f, 1e-3f);
  }
}

// The freeze power switches bodies kinematic and back in the world as they are.
TEST(RigidbodyKinematic, ASwitchedBodyHoldsStillThenFallsWithItsSpeedAndStillTouches) {
  Harness h;
  GameObject* floor = StaticBox("Floor", Vector3(0, -0.5f, 0), Vector3(20, 1, 20));
  std::vector<std::string> log;
  Rigidbody* rb = DynamicBox("Crate", Vector3(0, 3, 0));
  rb->gameObject()->AddComponent<ContactLog>(&log);
  h.Step(5, kStep);
  // Kept by the test because a kinematic body reads zero velocity, as checked below; whoever thaws
  // the body has to hand its speed back.
  const Vector3 speed = rb->velocity();
  ASSERT_LT(speed.y, 0.0f);

  rb->SetIsKinematic(true);
  h.Step(1, kStep);
  // Sampled one step after the switch, so the 50 steps that follow are measured from a body
  // already held. Falling freely for that second would take it several metres down.
  const Vector3 held = rb->transform()->position();
  h.Step(50, kStep);
  EXPECT_EQ(rb->transform()->position(), held) << "kinematic holds still";
  EXPECT_EQ(rb->velocity(), Vector3::zero());

  rb->SetIsKinematic(false);
  rb->SetVelocity(speed);
  // Read back before any step: the new velocity must be visible at once.
  EXPECT_EQ(rb->velocity(), speed);
  h.Step(1, kStep);
  // Five steps of falling give about -0.981, and one more adds -0.1962, so about -1.177 is
  // expected.
  EXPECT_NEAR(rb->velocity().y, speed.y - 9.81f * static_cast<float>(kStep), 1e-3f) << "falls on from its speed";
  EXPECT_LT(rb->transform()->position().y, held.y);
  h.Step(100, kStep);
  EXPECT_NEAR(rb->transform()->position().y, 0.5f, 0.05f) << "lands on the floor";
  // Exactly one: a contact that was lost and found again while landing would log a second enter.
  EXPECT_EQ(CountOf(log, "Crate CollisionEnter Floor"), 1);
  log.clear();
  h.Step(2, kStep);
  EXPECT_GE(CountOf(log, "Crate CollisionStay Floor"), 1) << "contacts still reported";

  // Resting on the floor, frozen and thawed in place: it still rests there, touching.
  rb->SetIsKinematic(true);
  h.Step(3, kStep);
  rb->SetIsKinematic(false);
  // If the thawed crate had lost its contact with the floor, 20 steps of falling would sink it by
  // about 0.82 m, far outside the 0.05 allowed.
  h.Step(20, kStep);
  EXPECT_NEAR(rb->transform()->position().y, 0.5f, 0.05f);
  log.clear();
  h.Step(2, kStep);
  EXPECT_GE(CountOf(log, "Crate CollisionStay Floor"), 1);
  (void)floor;
}

}  // namespace
}  // namespace engine::testing
