// Stunt detection on a bare vehicle root whose summary the test writes: drifts, jumps,
// flips, the stunt text, crashes and the boost the stunts refill.

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "engine/math/mathf.h"
#include "engine/testing/harness.h"
#include "game/vehicles/gas_motor.h"
#include "game/vehicles/stunt_detect.h"
#include "game/vehicles/stunt_manager.h"
#include "game/vehicles/vehicle_parent.h"

namespace game::testing {
namespace {

using engine::Vector3;

// Spans are counted in these steps: one second is 50 of them, and the expected drift score below
// rests on that number.
constexpr double kStep = 0.02;

// The harness is declared first, so it is built before the objects the constructor creates and
// destroyed after the other members. The pointers do not own what they point to.
struct StuntRig {
  engine::testing::Harness h;
  StuntManager* tuning = nullptr;
  VehicleParent* vp = nullptr;
  StuntDetect* sd = nullptr;
  GasMotor* motor = nullptr;

  StuntRig() {
    tuning = engine::GameObject::Create("StuntManager")->AddComponent<StuntManager>();
    tuning->driftScoreRate = 0.5f;
    tuning->driftConnectDelay = 50.0f;
    tuning->driftBoostAdd = 1.0f;
    tuning->jumpScoreRate = 10.0f;
    tuning->jumpBoostAdd = 1.0f;
    Stunt roll;
    roll.name = "Roll";
    roll.rotationAxis = Vector3(0, 0, 1);
    roll.scoreRate = 0.1f;
    roll.angleThreshold = 360.0f;
    // Copied from the roll, so its score rate stays 0.1. Only the name, the opposite axis and the
    // zero threshold differ.
    Stunt flat = roll;
    flat.name = "Flat";
    flat.rotationAxis = Vector3(0, 0, -1);
    flat.angleThreshold = 0.0f;
    tuning->stunts = {roll, flat};
    // A root without a body: its summary stays what the test writes.
    engine::GameObject* car = engine::GameObject::Create("Car");
    vp = car->AddComponent<VehicleParent>();
    // Cancels the repeating Culling call, which would otherwise go on while the test runs.
    vp->PauseCulling();
    sd = car->AddComponent<StuntDetect>();
    engine::GameObject* engineObject = engine::GameObject::Create("Engine");
    // Switched off before the motor is added, so the motor serves just to hold the boost that the
    // stunts refill.
    engineObject->SetActive(false);
    motor = engineObject->AddComponent<GasMotor>();
    motor->boost = 0.0f;
    sd->engine = motor;
    h.Step(1, kStep);
  }
  /// Air time neither pays nor refills.
  void NoJumps() {
    tuning->jumpScoreRate = 0.0f;
    tuning->jumpBoostAdd = 0.0f;
  }
  void Run(double seconds) { h.StepSeconds(seconds, kStep); }
};

TEST(Stunts, AShortDriftShowsItsMetresPaysOnceAndRefillsTheBoost) {
  StuntRig rig;
  rig.motor->boost = 0.0f;
  rig.vp->groundedWheels = 4;
  // 8 sideways and 6 forward make a length of 10, which matches the velMag written next. One
  // second at that speed is the 10 m in the text.
  rig.vp->localVelocity = Vector3(8, 0, 6);
  rig.vp->velMag = 10.0f;
  rig.Run(1.0);
  EXPECT_TRUE(rig.sd->drifting);
  EXPECT_EQ(rig.sd->stuntString, "Drift: 10 m");
  EXPECT_FALSE(rig.sd->dejaVu);
  EXPECT_GT(rig.motor->boost, 0.0f);
  EXPECT_EQ(rig.sd->scoresSent, 0);
  // The sideways speed goes but velMag stays at 10, so it is the lack of slip that ends the drift.
  // After 0.4 s the delay still holds it, after 0.7 s it has run out.
  rig.vp->localVelocity = Vector3(0, 0, 10);
  rig.Run(0.4);
  EXPECT_TRUE(rig.sd->drifting);  // the drift holds for the connect delay
  rig.Run(0.3);
  EXPECT_FALSE(rig.sd->drifting);
  EXPECT_EQ(rig.sd->scoresSent, 1);
  // 0.5 × 8 m/s × 2 (steps of 0.02 s at a 0.01 s rate) per step, 50 steps.
  EXPECT_NEAR(rig.sd->lastScore, 400.0f, 10.0f);
  EXPECT_EQ(rig.sd->stuntString, "");
  rig.vp->localVelocity = Vector3(8, 0, 6);
  // velMag is raised without touching the local velocity, since the metres grow with velMag: 20
  // m/s for 1.6 s.
  rig.vp->velMag = 20.0f;
  rig.Run(1.6);
  EXPECT_TRUE(rig.sd->dejaVu);  // 32 m
}

TEST(Stunts, RollsCountByTheirThresholdAndPayOnTouchdown) {
  struct Case {
    double seconds;
    std::string text;
    int count;
  };
  for (const Case& c : {Case{1.0, "Roll", 1}, Case{2.0, "Roll x2", 2}}) {
    SCOPED_TRACE(c.text);
    StuntRig rig;
    rig.NoJumps();
    rig.vp->groundedWheels = 0;
    // The extra hundredth keeps rounding from leaving a turn short: one second gives 363.6
    // degrees, past 360, and two give 727.2, past 720.
    const float w = 2.0f * engine::Mathf::PI * 1.01f;  // a little over a turn a second
    rig.vp->localAngularVel = Vector3(0, 0, w);
    rig.Run(c.seconds);
    EXPECT_EQ(rig.sd->flipString, c.text);
    const float degrees = w * static_cast<float>(c.seconds) * engine::Mathf::Rad2Deg;
    // Read before the touchdown, so the difference shows what the landing step alone adds.
    const float boostBefore = rig.motor->boost;
    rig.vp->localAngularVel = Vector3::zero();
    rig.vp->groundedWheels = 4;
    rig.h.Step(1, kStep);
    // The count multiplies the whole rotation: 1 x 363.6 x 0.1 is about 36, and 2 x 727.2 x 0.1 is
    // about 145.
    EXPECT_NEAR(rig.sd->lastScore, static_cast<float>(c.count) * degrees * 0.1f, 2.0f);
    EXPECT_NEAR(rig.motor->boost - boostBefore, 0.0f, 1e-3f);  // the roll's boostAdd is 0
    EXPECT_EQ(rig.sd->flipString, "");
    EXPECT_TRUE(rig.sd->stunts.empty());
  }
}

TEST(Stunts, AThresholdOfZeroCountsNoFlip) {
  StuntRig rig;
  rig.NoJumps();
  rig.vp->groundedWheels = 0;
  // About 573 degrees in the second, along the axis of "Flat" and against that of "Roll", so
  // neither may show.
  rig.vp->localAngularVel = Vector3(0, 0, -10.0f);
  rig.Run(1.0);
  EXPECT_EQ(rig.sd->flipString, "");
  rig.vp->groundedWheels = 4;
  rig.h.Step(1, kStep);
  EXPECT_EQ(rig.sd->lastScore, 0.0f);
}

TEST(Stunts, ACrashEmptiesTheTextAndDiscardsTheRun) {
  StuntRig rig;
  rig.vp->groundedWheels = 0;
  // 7 rad/s is about 401 degrees in the second: one roll, not yet two.
  rig.vp->localAngularVel = Vector3(0, 0, 7.0f);
  rig.Run(1.0);
  ASSERT_EQ(rig.sd->flipString, "Roll");
  rig.vp->crashing = true;
  rig.h.Step(1, kStep);
  EXPECT_EQ(rig.sd->stuntString, "Crashed!");
  EXPECT_TRUE(rig.sd->stunts.empty());
  EXPECT_EQ(rig.sd->jumpDist, 0.0f);
  rig.vp->crashing = false;
  rig.vp->groundedWheels = 4;
  // The car lands after the crash. A roll or jump still pending would be paid here.
  rig.h.Step(2, kStep);
  EXPECT_EQ(rig.sd->scoresSent, 0);
}

TEST(Stunts, AJumpMeasuresFromWhereStuntsWereSwitchedOn) {
  StuntRig rig;
  rig.vp->groundedWheels = 0;
  rig.sd->SetEnabled(false);
  // Moved while detection is off, so these 100 m must not count. The jump is measured from the
  // place where it is switched on again.
  rig.vp->transform()->SetPosition({0, 0, 100});
  rig.sd->SetEnabled(true);
  rig.vp->transform()->SetPosition({0, 0, 110});
  rig.h.Step(1, kStep);
  EXPECT_NEAR(rig.sd->jumpDist, 10.0f, 0.01f);
  EXPECT_EQ(rig.sd->stuntString, "Jump: 10 m");
  EXPECT_GT(rig.motor->boost, 0.0f);
  rig.vp->groundedWheels = 4;
  rig.h.Step(1, kStep);
  EXPECT_EQ(rig.sd->scoresSent, 1);
  // 10 m plus one step of air time, times the jump rate of 10, is 100.2.
  EXPECT_NEAR(rig.sd->lastScore, (10.0f + 0.02f) * 10.0f, 0.5f);
}

}  // namespace
}  // namespace game::testing
