// The stunt parts in the booted city: the bike ridden upright on its balance, the hover
// car floating at the slider's height and driving, a jump off the ramp paying, the rocket
// car's rocket wrecking the parked sedan, and the player taken out of a car that blows up.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "engine/input/scripted_input.h"
#include "engine/math/mathf.h"
#include "engine/physics/physics.h"
#include "game/save/bank.h"
#include "game/scenes/vehicle_templates.h"
#include "game/vehicles/flip_control.h"
#include "game/vehicles/hover_motor.h"
#include "game/vehicles/hover_wheel.h"
#include "game/vehicles/mobile_input.h"
#include "game/vehicles/mobile_input_get.h"
#include "game/vehicles/stunt_detect.h"
#include "game/vehicles/vehicle_balance.h"
#include "game/vehicles/vehicle_parent.h"
#include "tests/game/weapons/city_view.h"

namespace game::testing {
namespace {

using engine::Vector3;
namespace templates = vehicle_templates;

// Runs the stunt vehicles inside a booted city and judges them by what the simulation does over
// fixed 0.02 s steps. A test checks that its City is ready, then finds a parked vehicle or spawns
// one. Where a player is needed, Enter seats him through the hub and the UI, and the driving loops
// set the pedals before each step, so input and physics advance together. Readings such as upDot
// and groundedWheels are taken after the step that produced them.
constexpr double kTick = 0.02;

struct City : CityView {
  MobileInput* pedals = nullptr;

  City() {
    Wait(2.0);
    pedals = ui != nullptr ? ui->GetComponent<MobileInput>() : nullptr;
  }
  void Steps(int n) { h.Step(n, kTick); }
  static VehicleParent* Parked(const char* name) {
    engine::GameObject* object = engine::GameObject::Find(name);
    return object != nullptr ? object->GetComponent<VehicleParent>() : nullptr;
  }
  /// Gets in at the door, as the drive button does.
  void Enter(VehicleParent& car) {
    // The car is named to the hub before the UI acts on it. EnterExitCar works both ways: the bike
    // test calls it again to get out, so Enter expects a player on foot.
    hub->carToDrive = car.GetComponent<MobileInputGet>();
    ui->vType = VehicleType::Car;
    ui->ShowDriveButton(true);
    ui->EnterExitCar();
  }
  /// The hover car's height above what lies under it.
  static float Clearance(const VehicleParent& car) {
    engine::RaycastHit hit;
    // The ray starts 0.3 m below the car's position and the 0.3 is added back, so the result
    // counts from that position: 1.2 m of ray gives 1.5 m of clearance. With nothing within 20 m
    // it returns 99, which fails the upper bound on the parked height.
    const Vector3 from = car.transform()->position() - Vector3(0, 0.3f, 0);
    if (!engine::Physics::Raycast(from, Vector3::down(), hit, 20.0f)) return 99.0f;
    return hit.distance + 0.3f;
  }
};

TEST(CityStunts, TheBikeRidesAStraightRoadUprightOnItsBalance) {
  City city;
  ASSERT_TRUE(city.Ready());
  // A yaw of 90 degrees faces +x, so progress is read from x, 40 at the start, and drift from z,
  // which should stay near 3.
  engine::GameObject* object = engine::Instantiate(templates::kBike, {40, 0.75f, 3}, engine::Quaternion::Euler(0, 90, 0));
  VehicleParent* bike = object->GetComponent<VehicleParent>();
  bike->PauseCulling();
  city.Wait(1.0);
  auto* balance = object->GetComponent<VehicleBalance>();
  ASSERT_NE(balance, nullptr);
  EXPECT_FALSE(balance->enabled()) << "parked, it stands on its side stands";
  EXPECT_EQ(balance->pitchExponent, 1.0f);
  EXPECT_GT(balance->endoSpeedThreshold, 0.0f);
  city.Enter(*bike);
  ASSERT_TRUE(city.hub->InTheCar);
  EXPECT_TRUE(balance->enabled());
  // Starts at 1, a perfectly upright bike, and keeps the worst upDot seen. It isn't reset before
  // the turn, so the later 0.9 bound covers both rides.
  float lowest = 1.0f;
  for (int i = 0; i < 300; ++i) {
    city.pedals->SetAccel(0.5f);
    city.Steps(1);
    lowest = std::min(lowest, bike->upDot);
  }
  EXPECT_GT(bike->localVelocity.z, 5.0f);
  EXPECT_GT(bike->transform()->position().x, 70.0f);
  EXPECT_GT(lowest, 0.95f) << "upright all the way";
  EXPECT_LT(std::fabs(bike->transform()->position().z - 3.0f), 2.0f) << "straight along the road";
  engine::GameObject* stand = object->transform()->Find("StandLeft")->gameObject();
  EXPECT_FALSE(stand->activeSelf()) << "the side stands fold away for the ride";
  // Left to itself a bike falls over in a turn; balanced it stays up.
  for (int i = 0; i < 100; ++i) {
    city.pedals->SetAccel(0.5f);
    city.pedals->SetSteer(1.0f);
    city.Steps(1);
    lowest = std::min(lowest, bike->upDot);
  }
  EXPECT_GT(lowest, 0.9f) << "up through the turn";
  city.pedals->SetSteer(0.0f);
  city.ui->EnterExitCar();
  EXPECT_FALSE(balance->enabled());
  city.Steps(1);
  EXPECT_TRUE(stand->activeSelf()) << "parked again, on its stands";
}

TEST(CityStunts, TheHoverCarFloatsAtTheSlidersHeightAndDrives) {
  City city;
  ASSERT_TRUE(city.Ready());
  engine::ScriptedInput& keys = engine::ScriptedInput::Install();
  VehicleParent* car = City::Parked(templates::kHoverCar);
  ASSERT_NE(car, nullptr);
  car->PauseCulling();
  city.Wait(2.0);
  auto* motor = dynamic_cast<HoverMotor*>(car->engine.get());
  ASSERT_NE(motor, nullptr);
  ASSERT_EQ(motor->wheels.size(), 4u);
  EXPECT_EQ(car->groundedWheels, 4);
  const float parked = City::Clearance(*car);
  EXPECT_GT(parked, 1.0f) << "off the road";
  EXPECT_LT(parked, 2.2f);
  EXPECT_LT(car->velMag, 0.3f);
  EXPECT_GT(car->upDot, 0.99f);

  city.Enter(*car);
  ASSERT_TRUE(city.hub->InTheCar);
  EXPECT_TRUE(city.ui->heightSlider->activeSelf());
  EXPECT_EQ(city.ui->hoverSlider->value(), 2.0f) << "the car's own height";
  city.Wait(1.0);
  EXPECT_NEAR(City::Clearance(*car), parked, 0.1f) << "getting in changes nothing";

  // The new height reaches the hover points at once, before a step is run; the body then takes
  // time to climb. The slider goes up by 1.5 and the check asks for more than 0.7 of it.
  city.ui->hoverSlider->SetValue(3.5f);
  for (const auto& point : motor->wheels) EXPECT_EQ(point->hoverDistance, 3.5f);
  city.Wait(3.0);
  const float raised = City::Clearance(*car);
  EXPECT_GT(raised, parked + 0.7f);
  // One second of the held key takes the slider from 3.5 back to about 2.0, and the points must
  // follow the key as they followed the slider.
  keys.PressKey(engine::KeyCode::PageDown);
  city.Wait(1.0);
  keys.ReleaseKey(engine::KeyCode::PageDown);
  EXPECT_NEAR(city.ui->hoverSlider->value(), 2.0f, 0.1f);
  for (const auto& point : motor->wheels) EXPECT_EQ(point->hoverDistance, city.ui->hoverSlider->value());

  const Vector3 start = car->transform()->position();
  for (int i = 0; i < 150; ++i) {
    city.pedals->SetAccel(1.0f);
    city.Steps(1);
  }
  EXPECT_GT(car->localVelocity.z, 5.0f);
  EXPECT_GT(car->transform()->position().z - start.z, 10.0f) << "north, the way it faces";
  EXPECT_EQ(car->groundedWheels, 4) << "still floating";
  const float heading = car->transform()->eulerAngles().y;
  for (int i = 0; i < 100; ++i) {
    city.pedals->SetAccel(0.3f);
    city.pedals->SetSteer(1.0f);
    city.Steps(1);
  }
  // DeltaAngle takes the short way round with a sign, so a turn from 350 to 15 degrees counts as
  // 25 to the right.
  EXPECT_GT(engine::Mathf::DeltaAngle(heading, car->transform()->eulerAngles().y), 20.0f) << "to the right";
  EXPECT_GT(car->upDot, 0.9f);
}

TEST(CityStunts, AJumpOffTheRampShowsTheStuntTextAndPays) {
  City city;
  ASSERT_TRUE(city.Ready());
  VehicleParent* car = City::Parked(templates::kSedan);
  ASSERT_NE(car, nullptr);
  auto* stunts = car->GetComponent<StuntDetect>();
  auto* flip = car->GetComponent<FlipControl>();
  ASSERT_NE(stunts, nullptr);
  ASSERT_NE(flip, nullptr);
  EXPECT_FALSE(stunts->enabled());
  EXPECT_FALSE(flip->enabled());
  city.Enter(*car);
  ASSERT_TRUE(city.hub->ActivateStunts());
  EXPECT_TRUE(stunts->enabled());
  EXPECT_TRUE(flip->enabled());
  const int32_t money = Bank::Instance()->MyMoney;

  // South down the west lane onto the ramp, holding the lane.
  bool flew = false;
  bool paid = false;
  for (int i = 0; i < 600 && !paid; ++i) {
    const Vector3 at = car->transform()->position();
    const float heading = engine::Mathf::DeltaAngle(180.0f, car->transform()->eulerAngles().y);
    city.pedals->SetAccel(1.0f);
    // Steers back to x = -3 while keeping the nose south. One metre east of the lane at heading
    // 180 gives 0.3 * 1 = 0.3, to the right, which is west; a nose 10 degrees past south takes off
    // 0.05 * 10 = 0.5.
    city.pedals->SetSteer(engine::Mathf::Clamp(0.3f * (at.x + 3.0f) - 0.05f * heading, -1.0f, 1.0f));
    city.Steps(1);
    // Needs the wheels off the ground and the jump text in the same step. The loop can't end on
    // money alone: paid stays false until this has latched.
    if (car->groundedWheels == 0 && city.ui->stuntTxt->text().starts_with("Jump: ")) flew = true;
    paid = flew && Bank::Instance()->MyMoney > money;
  }
  EXPECT_TRUE(flew) << "off the ramp, the text shows the jump";
  EXPECT_TRUE(paid) << "landing pays for it";
  EXPECT_LT(car->transform()->position().z, -40.0f);
  EXPECT_FALSE(city.ui->stuntScoreText->text().empty());
}

TEST(CityStunts, TheRocketCarsRocketSetsTheParkedSedanBurningAndItExplodes) {
  City city;
  ASSERT_TRUE(city.Ready());
  VehicleParent* sedan = City::Parked(templates::kSedan);
  VehicleParent* shooter = City::Parked(templates::kRocketCar);
  ASSERT_NE(sedan, nullptr);
  ASSERT_NE(shooter, nullptr);
  shooter->PauseCulling();
  sedan->PauseCulling();
  // Behind the sedan in its lane, facing it.
  shooter->rb->SetIsKinematic(true);
  shooter->transform()->SetPositionAndRotation({-3.5f, 0.78f, -14.0f}, engine::Quaternion::identity());
  city.Steps(2);
  shooter->ShootRocket();
  bool smoked = false;
  // Two seconds at most. smoked latches on any level from 1 up, so it also holds if the fire goes
  // from 0 straight to 2 in one step.
  for (int i = 0; i < 100 && sedan->fireLevel < 2; ++i) {
    city.Steps(1);
    smoked = smoked || sedan->fireLevel >= 1;
  }
  EXPECT_TRUE(smoked);
  EXPECT_EQ(sedan->fireLevel, 2) << "burning";
  EXPECT_LE(sedan->carHealth, 0);
  EXPECT_FALSE(sedan->Exploded());
  city.Wait(7.5);
  EXPECT_TRUE(sedan->Exploded());
  EXPECT_FALSE(shooter->Exploded()) << "out of its own rocket's reach";
}

TEST(CityStunts, ThePlayerIsTakenOutOfHisCarBeforeItExplodes) {
  City city;
  ASSERT_TRUE(city.Ready());
  VehicleParent* car = City::Parked(templates::kSedan);
  ASSERT_NE(car, nullptr);
  city.Enter(*car);
  ASSERT_TRUE(city.hub->InTheCar);
  car->TakeDamage(1000);
  for (int i = 0; i < 400 && !car->Exploded(); ++i) {
    city.Steps(1);
    // Checked after the step and only while the car is whole, so the earliest the player may be
    // out is the step of the blast itself.
    if (!car->Exploded()) {
      ASSERT_TRUE(city.hub->InTheCar) << "still driving while it burns";
    }
  }
  ASSERT_TRUE(car->Exploded());
  EXPECT_FALSE(city.hub->InTheCar);
  EXPECT_EQ(city.hub->carToDrive.get(), nullptr);
  // Out beside the car when the blast came: hidden in the seat, nothing would reach him.
  EXPECT_LT(city.player->health, 100);
}

}  // namespace
}  // namespace game::testing
