// The engine and the gearbox: the gears' RPM ranges, what reaches the wheels in neutral
// and during a shift, manual shifting, boost, and the safe values of a gearbox or a
// torque curve with nothing in them.

#include <gtest/gtest.h>

#include <cmath>

#include "tests/game/vehicles/vehicle_rig.h"

namespace game::testing {
namespace {

using engine::Vector3;

/// A gearbox on its own: an input link and two driven outputs.
struct Gearbox {
  // Borrowed, not owned: the rig must outlive this struct. The pointers below refer to components
  // of game objects that the constructor creates.
  VehicleRig& rig;
  GearboxTransmission* box = nullptr;
  DriveForce* in = nullptr;
  DriveForce* left = nullptr;
  DriveForce* right = nullptr;

  // Wires the ratios, the links and the input curve before the first step, so that the ranges
  // pushed as 0 are worked out from them during the two steps at the end.
  explicit Gearbox(VehicleRig& r, std::vector<float> ratios) : rig(r) {
    engine::GameObject* object = engine::GameObject::Create("Box");
    box = object->AddComponent<GearboxTransmission>();
    in = object->AddComponent<DriveForce>();
    box->targetDrive = in;
    for (float ratio : ratios) box->gears.push_back({ratio, 0.0f, 0.0f});
    left = engine::GameObject::Create("Left")->AddComponent<DriveForce>();
    right = engine::GameObject::Create("Right")->AddComponent<DriveForce>();
    box->outputDrives = {left, right};
    box->driveDividePower = 1.0f;
    // The curve runs over engine RPM in thousands, so its last key at 7 puts the engine's top at
    // 7000 RPM.
    in->curve = engine::AnimationCurve({{0.0f, 1.0f}, {7.0f, 0.5f}});
    rig.Steps(2);  // started, then a physics step
  }
};

// Gear 0 is reverse with a negative ratio, gear 1 is neutral with ratio 0, and first gear is index
// 2. The tests below address gears by these indices.
const std::vector<float> kSedanRatios = {-3.5f, 0.0f, 3.8f, 2.4f, 1.7f, 1.3f, 1.0f};

// A gear's top is 0.55 x 7000 / ratio; for ratio 2.4 that is 1604.17. Its low end lies below the
// previous gear's top by half the gap between the two tops: 1013.16 - (1604.17 - 1013.16) / 2 =
// 717.65. First gear follows neutral and so starts at 0. In reverse the far end is the minimum,
// 0.55 x 7000 / -3.5 = -1100.
TEST(Gearbox, RangesComeFromTheRatiosAndTheEnginesTopRpm) {
  VehicleRig rig;
  Gearbox g(rig, kSedanRatios);
  ASSERT_EQ(g.box->maxRPM, 7.0f);
  struct Case {
    int gear;
    float min, max;
  };
  // Wheel-side RPM, 0.55 of what the engine's 7000 RPM reaches through each ratio.
  for (const Case c : {Case{0, -1100.0f, 0.0f}, Case{1, 0.0f, 0.0f}, Case{2, 0.0f, 1013.16f},
                       Case{3, 717.65f, 1604.17f}, Case{6, 2517.31f, 3850.0f}}) {
    SCOPED_TRACE(c.gear);
    const GearboxTransmission::Gear& gear = g.box->gears[static_cast<size_t>(c.gear)];
    EXPECT_NEAR(gear.minRPM, c.min, 0.05f);
    EXPECT_NEAR(gear.maxRPM, c.max, 0.05f);
  }
}

TEST(Gearbox, NeutralAndShiftsPassNoDrive) {
  struct Case {
    const char* name;
    int gear;
    float shiftTime;
    float rpm, torque;
  };
  // Reverse turns the RPM negative while the torque stays positive: 6000 / -3.5 = -1714.29, and
  // 3.5 x 1.5 / 2 = 2.625.
  const Case cases[] = {
      {"neutral", 1, 0.0f, 0.0f, 0.0f},
      {"first, shifting", 2, 10.0f, 0.0f, 0.0f},
      // 6000 / 3.8, and 3.8 x 1.5 shared by two wheels.
      {"first", 2, 0.0f, 1578.95f, 2.85f},
      {"reverse", 0, 0.0f, -1714.29f, 2.625f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    VehicleRig rig;
    Gearbox g(rig, kSedanRatios);
    // With automatic shifting off, the gear under test is still engaged when the step runs.
    g.box->automatic = false;
    g.box->currentGear = c.gear;
    // A remaining time of 10 is far more than one step uses up, so that case is still in its shift
    // when the outputs are read.
    g.box->shiftTime = c.shiftTime;
    g.in->rpm = 6000.0f;
    g.in->torque = 1.5f;
    rig.Steps(1);
    for (const DriveForce* out : {g.left, g.right}) {
      EXPECT_NEAR(out->rpm, c.rpm, 0.05f);
      EXPECT_NEAR(out->torque, c.torque, 1e-4f);
    }
  }
}

TEST(Gearbox, ACarInNeutralGoesNowhereUnderFullThrottle) {
  VehicleRig rig;
  VehicleParent* car = rig.Spawn(vehicle_templates::kSedan, {0, 0.75f, 0});
  ASSERT_NE(car, nullptr);
  GearboxTransmission* box = VehicleRig::Gearbox(*car);
  box->automatic = false;
  box->currentGear = 1;
  for (int i = 0; i < 100; ++i) {
    car->SetAccel(1.0f);
    rig.Steps(1);
  }
  // The gearbox input turns fast while the wheels are asked for exactly 0 RPM, which places the
  // cut in the gearbox and not in the engine.
  EXPECT_GT(VehicleRig::Engine(*car)->targetDrive->rpm, 5000.0f) << "the engine revs";
  EXPECT_LT(car->velMag, 0.3f);
  for (const auto& w : car->wheels) EXPECT_EQ(w->actualTargetRPM, 0.0f);
}

TEST(Gearbox, AManualPressShiftsOneGear) {
  VehicleRig rig;
  VehicleParent* car = rig.Spawn(vehicle_templates::kSedan, {0, 0.75f, 0});
  GearboxTransmission* box = VehicleRig::Gearbox(*car);
  box->automatic = false;
  box->currentGear = 2;
  car->PressUpshift();
  // Three steps cover the two frames of the press and one more, so a second shift from the same
  // press would show up.
  rig.Steps(3);
  EXPECT_EQ(box->currentGear, 3) << "the press lasts two frames but shifts once";
  car->PressDownshift();
  rig.Steps(3);
  EXPECT_EQ(box->currentGear, 2);
  // Nothing past the ends.
  box->currentGear = 6;
  car->PressUpshift();
  rig.Steps(3);
  EXPECT_EQ(box->currentGear, 6);
}

TEST(Gearbox, WithoutGearsNothingIsDriven) {
  VehicleRig rig;
  Gearbox g(rig, {});
  g.in->rpm = 6000.0f;
  g.in->torque = 1.0f;
  // Starts away from 0, so the 0 checked at the end must have been written during the steps.
  g.in->feedbackRPM = 500.0f;
  // Both ways of shifting have to cope with an empty gear list: neither may index into it or move
  // currentGear off 0.
  g.box->Shift(1);
  g.box->ShiftToGear(3);
  rig.Steps(2);
  EXPECT_EQ(g.left->rpm, 0.0f);
  EXPECT_EQ(g.left->torque, 0.0f);
  EXPECT_EQ(g.in->feedbackRPM, 0.0f);
  EXPECT_EQ(g.box->currentGear, 0);
}

TEST(Gearbox, InNeutralTheWheelSideTurnsNothing) {
  // A car rolling back in neutral with nothing pressed: the wheel-side RPM of neutral is
  // 0, so the gearbox finds reverse.
  VehicleRig rig;
  VehicleParent* car = rig.Spawn(vehicle_templates::kSedan, {0, 0.75f, 0});
  car->brakeIsReverse = false;
  GearboxTransmission* box = VehicleRig::Gearbox(*car);
  box->skipNeutral = false;
  box->currentGear = 1;
  rig.Steps(1);
  car->rb->SetVelocity(car->transform()->forward() * -3.0f);
  // The automatic box may have shifted during the step above, so neutral is set again right before
  // the step that counts.
  box->currentGear = 1;
  box->targetDrive->feedbackRPM = 800.0f;
  rig.Steps(1);
  EXPECT_EQ(box->currentGear, 0);
  // Both ends of neutral's range are 0, so a ratio taken against them without a guard would be
  // infinite or NaN.
  EXPECT_TRUE(std::isfinite(box->upshiftDifference));
}

TEST(Engine, ATorqueCurveWithoutKeysAsksForNoRpm) {
  VehicleRig rig;
  // Instantiated directly so that the curve is already empty when rig.Run gives the engine its
  // first frames.
  engine::GameObject* object = engine::Instantiate(vehicle_templates::kSedan, {0, 0.75f, 0}, engine::Quaternion::identity());
  VehicleRig::KeepBuiltInEngineSound(*object);
  auto* car = object->GetComponent<VehicleParent>();
  GasMotor* motor = VehicleRig::Engine(*car);
  motor->torqueCurve = engine::AnimationCurve();
  rig.Run(1.0);
  for (int i = 0; i < 50; ++i) {
    car->SetAccel(1.0f);
    rig.Steps(1);
  }
  // The top RPM comes from the curve's last key. Without keys it is 0, and a pitch based on RPM /
  // maxRPM must not become 0 / 0.
  EXPECT_EQ(motor->maxRPM, 0.0f);
  EXPECT_EQ(motor->targetDrive->rpm, 0.0f);
  EXPECT_EQ(motor->targetPitch, 0.0f);
  EXPECT_TRUE(std::isfinite(motor->snd->pitch));
  EXPECT_LT(car->velMag, 0.3f);
}

TEST(Engine, AShiftWithNoDelayKeepsThePitch) {
  VehicleRig rig;
  engine::GameObject* object = engine::Instantiate(vehicle_templates::kSedan, {0, 0.75f, 0}, engine::Quaternion::identity());
  VehicleRig::KeepBuiltInEngineSound(*object);
  rig.Run(1.0);
  VehicleParent* car = object->GetComponent<VehicleParent>();
  GasMotor* motor = VehicleRig::Engine(*car);
  GearboxTransmission* box = VehicleRig::Gearbox(*car);
  for (bool rising : {false, true}) {
    SCOPED_TRACE(rising ? "rising" : "dipping");
    motor->pitchIncreaseBetweenShift = rising;
    box->shiftDelay = 0.0f;
    // With a delay of 0, a pitch based on shiftTime / shiftDelay would not be finite. The long
    // remaining time keeps the shift going through the step, and the assert on shifting proves
    // that this state was reached.
    box->shiftTime = 50.0f;
    car->SetAccel(1.0f);
    rig.Steps(1);
    ASSERT_TRUE(motor->shifting);
    EXPECT_TRUE(std::isfinite(motor->targetPitch));
    EXPECT_TRUE(std::isfinite(motor->snd->pitch));
  }
}

TEST(Boost, BurnsOutThenWaitsForAFreshPress) {
  VehicleRig rig;
  VehicleParent* car = rig.Spawn(vehicle_templates::kSedan, {0, 0.75f, 0});
  GasMotor* motor = VehicleRig::Engine(*car);
  car->SetAccel(1.0f);
  car->SetBoost(true);
  rig.Steps(1);
  ASSERT_TRUE(motor->boosting);
  // Read after the first step, once boosting is known to be on, so that the next four steps are
  // the whole of the measured burn.
  const float before = motor->boost;
  rig.Steps(4);
  // boostBurnRate x 0.05 per 0.01 s of game time: 0.05 per 0.02-s step.
  EXPECT_NEAR(before - motor->boost, 4 * motor->boostBurnRate * 0.05f * 2.0f, 1e-4f);
  // At 0.05 a step a full store of 1 lasts 20 steps, so 30 more are sure to empty it.
  for (int i = 0; i < 30; ++i) {
    car->SetAccel(1.0f);
    rig.Steps(1);
  }
  EXPECT_EQ(motor->boost, 0.0f);
  EXPECT_FALSE(motor->boosting);

  // Refilled while the button is still held: no boost until it is pressed again.
  motor->boost = 1.0f;
  rig.Steps(5);
  EXPECT_FALSE(motor->boosting);
  car->SetBoost(false);
  // The release needs a step of its own; without it the engine would see the button as held all
  // along.
  rig.Steps(1);
  car->SetBoost(true);
  rig.Steps(1);
  EXPECT_TRUE(motor->boosting);
}

TEST(Boost, NeedsToBeMovingOrPushingForward) {
  VehicleRig rig;
  VehicleParent* car = rig.Spawn(vehicle_templates::kSedan, {0, 0.75f, 0});
  GasMotor* motor = VehicleRig::Engine(*car);
  car->SetBoost(true);
  rig.Steps(3);
  EXPECT_FALSE(motor->boosting) << "standing, no throttle";
  // A held button that is refused burns nothing.
  EXPECT_EQ(motor->boost, 1.0f);
  // The press from before still counts here. Only a burnout demands a fresh one; a refusal for
  // want of throttle does not.
  car->SetAccel(1.0f);
  rig.Steps(1);
  EXPECT_TRUE(motor->boosting);
}

}  // namespace
}  // namespace game::testing
