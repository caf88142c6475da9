// Getting into and out of vehicles in the booted city: what entering hands over, where
// leaving puts the character and what it does to the car, bailing out, the carried
// character, hover and traffic cars, stunt tilt, vehicles that vanish, and a scripted
// drive on the keys.

#include <gtest/gtest.h>

#include <cmath>

#include "engine/input/scripted_input.h"
#include "engine/math/mathf.h"
#include "game/city/crazy_taxi.h"
#include "game/city/follow_ai.h"
#include "game/scenes/vehicle_templates.h"
#include "game/vehicles/aviro_controls.h"
#include "game/vehicles/hover_motor.h"
#include "game/vehicles/stunt_detect.h"
#include "game/vehicles/vehicle_assist.h"
#include "tests/game/weapons/city_view.h"

namespace game::testing {
namespace {

using engine::Vector3;
namespace templates = vehicle_templates;

// Step length in seconds, fifty steps to the second: the 500-step limit in WalkTo is 10 s, and the
// 300-step limit on braking in the last test is 6 s.
constexpr double kTick = 0.02;

// A city with one parked sedan to get into. The hub, the ui, the player, the harness and Wait come
// from CityView. The usual path is Enter, then Steps so that the carrying runs, then EnterExitCar
// or ExitCar. Both pointers stay null when no sedan is found, so a test asserts sedan before it
// uses either.
struct HandOff : CityView {
  VehicleParent* sedan = nullptr;
  MobileInputGet* bridge = nullptr;

  // The city runs for two seconds before the lookup, so the sedan has to be in the scene by then.
  // The pointers kept here are raw: a test that destroys the car must read what it needs from it
  // first.
  HandOff() {
    Wait(2.0);
    if (engine::GameObject* parked = engine::GameObject::Find(templates::kSedan)) {
      sedan = parked->GetComponent<VehicleParent>();
      bridge = parked->GetComponent<MobileInputGet>();
    }
  }
  void Steps(int n) { h.Step(n, kTick); }
  /// The player stands at `car`'s door, as its trigger would have it.
  void AtDoor(VehicleParent& car) {
    // Only the state is set and the character is not moved, so a test can enter from anywhere.
    // Entering needs the car and the vehicle type; the button matters to the tests that look at
    // it.
    hub->carToDrive = car.GetComponent<MobileInputGet>();
    ui->vType = VehicleType::Car;
    ui->ShowDriveButton(true);
  }
  void Enter(VehicleParent& car) {
    AtDoor(car);
    ui->EnterExitCar();
  }
  /// A traffic car on the east road, with its driver and stunt detector.
  VehicleParent* TrafficCar() {
    // A yaw of 90 degrees points the nose along +x. The stunt detector starts disabled so that a
    // test can see entering switch it on. The parts are added before the wait, which gives them
    // 1.5 s to run before the car is handed out.
    engine::GameObject* car = engine::Instantiate(templates::kSedan, {60, 0.85f, -3}, engine::Quaternion::Euler(0, 90, 0));
    car->AddComponent<FollowAI>();
    car->AddComponent<StuntDetect>()->SetEnabled(false);
    Wait(1.5);
    return car->GetComponent<VehicleParent>();
  }
  Vector3 Feet() const { return player->transform()->position(); }
  /// Walks on W, facing `target`, until the feet are there; false if not within 10 s.
  bool WalkTo(Vector3 target, engine::ScriptedInput& keys) {
    // The null check comes before the key press, so this early return leaves no key held.
    Look* look = player->look();
    if (look == nullptr) return false;
    keys.PressKey(engine::KeyCode::W);
    bool there = false;
    // The heading is taken again before each step, so a character pushed off the line still closes
    // in. Yaw 0 looks along +z and grows towards +x, hence atan2(x, z): a target 3 m along both
    // axes gives 45 degrees. Arrival ignores height, since the target may lie above or below the
    // feet.
    for (int i = 0; i < 500 && !there; ++i) {
      const Vector3 to = target - Feet();
      look->SetYaw(std::atan2(to.x, to.z) * engine::Mathf::Rad2Deg);
      Steps(1);
      there = Vector3(target.x - Feet().x, 0.0f, target.z - Feet().z).magnitude() < 0.3f;
    }
    // Reached on success and on timeout alike, so W is never left held for the next walk or the
    // drive.
    keys.ReleaseKey(engine::KeyCode::W);
    return there;
  }
};

// Distance across the ground. Exits can lift the character, so a full distance would mix that lift
// into the check of where it was put.
float Flat(Vector3 a, Vector3 b) { return Vector3(a.x - b.x, 0.0f, a.z - b.z).magnitude(); }

TEST(VehicleHandOff, EnteringHandsOverTheCarAndLeavingStopsItSlowOrLetsItRollFast) {
  struct Case {
    float speed;
    bool rolls;
  };
  // One speed on each side of the limit between stopping and rolling; the exact limit is not
  // pinned, only that it lies between 8 and 12. Each case builds its own city, so the first exit
  // cannot affect the second.
  for (const Case& c : {Case{8.0f, false}, Case{12.0f, true}}) {
    SCOPED_TRACE(c.speed);
    HandOff city;
    ASSERT_TRUE(city.Ready());
    ASSERT_NE(city.sedan, nullptr);
    city.Enter(*city.sedan);
    EXPECT_TRUE(city.hub->InTheCar);
    EXPECT_TRUE(city.bridge->enabled());
    EXPECT_TRUE(city.bridge->man->activeSelf()) << "the driver sits in the seat";
    EXPECT_FALSE(city.player->gameObject()->activeSelf());
    EXPECT_TRUE(city.ui->CarControls->activeSelf());
    EXPECT_FALSE(city.ui->FPSControls->activeSelf());
    ASSERT_NE(city.hub->carCam.get(), nullptr);
    EXPECT_TRUE(city.hub->carCam->gameObject()->activeInHierarchy());
    EXPECT_EQ(city.hub->carCam->target.get(), city.sedan->transform());
    EXPECT_TRUE(city.sedan->GetComponent<VehicleAssist>()->enabled());
    city.Steps(2);
    EXPECT_LT(Vector3::Distance(city.Feet(), city.sedan->transform()->position()), 0.05f) << "carried";

    // The exit is judged by the car's speed, and velMag is refreshed by a step, not by
    // SetVelocity. Without the step and the assert after it, the exit could see the old speed of a
    // parked car.
    city.sedan->rb->SetVelocity(city.sedan->transform()->forward() * c.speed);
    city.Steps(1);
    ASSERT_NEAR(city.sedan->velMag, c.speed, 0.5f);
    city.ui->EnterExitCar();
    EXPECT_FALSE(city.hub->InTheCar);
    EXPECT_EQ(city.hub->carToDrive.get(), nullptr);
    EXPECT_FALSE(city.bridge->enabled());
    EXPECT_FALSE(city.bridge->man->activeSelf());
    EXPECT_TRUE(city.player->gameObject()->activeSelf());
    EXPECT_FALSE(city.hub->carCam->gameObject()->activeSelf());
    EXPECT_TRUE(city.ui->FPSControls->activeSelf());
    EXPECT_FALSE(city.ui->CarControls->activeSelf());
    EXPECT_FALSE(city.sedan->GetComponent<VehicleAssist>()->enabled());
    const engine::Transform* car = city.sedan->transform();
    // Left is minus the car's right vector, so the spot turns with the car and does not depend on
    // how it is parked.
    EXPECT_LT(Flat(city.Feet(), car->position() - car->right() * city.sedan->exitDist), 0.05f) << "at the car's left";
    if (c.rolls) {
      EXPECT_GT(city.sedan->rb->velocity().magnitude(), 10.0f);
    } else {
      // The comparison is exact because no step runs between the exit and this line: the exit
      // itself zeroes the velocity, with no braking over time.
      EXPECT_EQ(city.sedan->rb->velocity(), Vector3::zero());
    }
  }
}

TEST(VehicleHandOff, LeavingLowOnARoadLiftsTheCharacterAndHighUpDoesNot) {
  struct Case {
    float carHeight;
    float feet;
  };
  for (const Case& c : {Case{0.5f, 2.0f}, Case{3.0f, 3.0f}}) {
    SCOPED_TRACE(c.carHeight);
    HandOff city;
    ASSERT_NE(city.sedan, nullptr);
    // A kinematic body does not fall, so the car stays at the height set below and the feet's
    // height depends on the exit alone.
    city.sedan->rb->SetIsKinematic(true);
    const Vector3 at = city.sedan->transform()->position();
    city.sedan->transform()->SetPosition(Vector3(at.x, c.carHeight, at.z));
    city.Enter(*city.sedan);
    // The step carries the character to the car's height before it leaves. From 0.5 the exit then
    // raises the feet to 2; from 3 they stay at 3.
    city.Steps(1);
    city.hub->ExitCar();
    EXPECT_NEAR(city.Feet().y, c.feet, 1e-3f);
  }
}

TEST(VehicleHandOff, BailingOutOfAHelicopterLaunchesTheRagdollAt45AlongItsNoseAndOnFootDoesNothing) {
  HandOff city;
  ASSERT_TRUE(city.Ready());
  const Vector3 standing = city.Feet();
  // Called with no vehicle entered: the character must stay active and in place, and the ragdoll
  // must stay off.
  city.hub->JumpFromVehicle();
  city.Steps(1);
  EXPECT_TRUE(city.player->gameObject()->activeSelf()) << "on foot nothing happens";
  EXPECT_FALSE(city.player->PlayerRagdoll->gameObject()->activeSelf());
  EXPECT_LT(Vector3::Distance(city.Feet(), standing), 0.1f);

  engine::GameObject* heli = engine::GameObject::Create("Heli");
  heli->transform()->SetPositionAndRotation(Vector3(20, 30, 20), engine::Quaternion::Euler(0, 30, 0));
  auto* controller = heli->AddComponent<HeliController>();
  controller->camTarget = engine::GameObject::Create("CamTarget", heli->transform())->transform();
  city.hub->heliToDrive = controller;
  city.ui->vType = VehicleType::Helicopter;
  city.ui->EnterExitCar();
  EXPECT_TRUE(city.hub->InTheCar);
  EXPECT_TRUE(controller->EnableControls);
  EXPECT_TRUE(city.ui->HeliControls->activeSelf());
  city.Steps(1);
  EXPECT_LT(Vector3::Distance(city.Feet(), heli->transform()->position()), 0.01f);

  city.hub->JumpFromVehicle();
  EXPECT_FALSE(city.hub->InTheCar);
  EXPECT_FALSE(controller->EnableControls);
  ASSERT_TRUE(city.player->PlayerRagdoll->gameObject()->activeSelf());
  // Read before any step, so gravity and drag have not touched it. With the nose at yaw 30 the
  // launch is about (22.5, 0, 39), which has length 45. The dot product limit of 0.9999 allows
  // under one degree of error.
  const Vector3 launch = city.player->PlayerRoot->velocity();
  EXPECT_NEAR(launch.magnitude(), 45.0f, 1e-3f);
  EXPECT_GT(Vector3::Dot(launch.normalized(), heli->transform()->forward()), 0.9999f);
}

TEST(VehicleHandOff, TheCarriedCharacterTakesACarsPoseAndFacesAwayFromAPlanesNose) {
  HandOff city;
  ASSERT_NE(city.sedan, nullptr);
  city.Enter(*city.sedan);
  // Checked after each of three steps, because the pose has to be copied again every time the car
  // moves, not once on entering.
  for (int i = 0; i < 3; ++i) {
    city.Steps(1);
    EXPECT_LT(Vector3::Distance(city.Feet(), city.sedan->transform()->position()), 0.05f);
    EXPECT_GT(engine::Quaternion::Dot(city.player->transform()->rotation(), city.sedan->transform()->rotation()), 0.999f);
  }
  city.hub->ExitCar();

  engine::GameObject* plane = engine::GameObject::Create("Plane");
  plane->transform()->SetPositionAndRotation(Vector3(-30, 0.5f, 40), engine::Quaternion::Euler(0, 70, 0));
  // Kinematic, so the plane keeps the position and yaw the checks below are worked out from.
  plane->AddComponent<engine::Rigidbody>()->SetIsKinematic(true);
  auto* flight = plane->AddComponent<AviroControls>();
  city.hub->planeToDrive = plane->transform();
  city.ui->vType = VehicleType::Plane;
  city.ui->EnterExitCar();
  EXPECT_TRUE(flight->active);
  EXPECT_TRUE(city.ui->planeControls->activeSelf());
  city.Steps(2);
  // The nose is at 70, so facing away is 70 - 180 = -110. The engine may report that as 250;
  // DeltaAngle wraps the difference of 360 to 0, where a plain subtraction would fail.
  EXPECT_NEAR(engine::Mathf::DeltaAngle(city.player->transform()->eulerAngles().y, 70.0f - 180.0f), 0.0f, 0.01f);
  EXPECT_LT(Flat(city.Feet(), plane->transform()->position()), 0.01f);
  city.ui->EnterExitCar();
  EXPECT_FALSE(flight->active);
  EXPECT_FALSE(city.ui->planeControls->activeSelf());
  EXPECT_NEAR(engine::Mathf::DeltaAngle(city.player->transform()->eulerAngles().y, -110.0f), 0.0f, 0.01f);
  // The plane stands at 0.5, and leaving it lifts the feet to 2, as for a car at that height.
  EXPECT_NEAR(city.Feet().y, 2.0f, 1e-3f);
}

TEST(VehicleHandOff, AHoverCarShowsTheHeightSliderAndStartsNoTaxiJobEvenAsATaxi) {
  HandOff city;
  ASSERT_NE(city.sedan, nullptr);
  // The drive hangs under the sedan and replaces its engine below, which is what makes entering
  // treat the car as a hover car. Its limits of 1 and 5 become the ends of the slider.
  engine::GameObject* drive = engine::GameObject::Create("HoverDrive", city.sedan->transform());
  auto* hover = drive->AddComponent<HoverMotor>();
  hover->minHeight = 1;
  hover->maxHeight = 5;
  for (int i = 0; i < 2; ++i) {
    hover->wheels.emplace_back(engine::GameObject::Create("Pad", drive->transform())->AddComponent<HoverWheel>());
  }
  city.sedan->engine = hover;
  city.sedan->crazyTaxi = true;
  auto* taxi = engine::GameObject::Create("CrazyTaxi")->AddComponent<CrazyTaxi>();
  // Disabled beforehand, so if entering started a job the component would be found enabled and its
  // taxiRB filled.
  taxi->SetEnabled(false);
  city.hub->crazyTaxi = taxi;

  city.Enter(*city.sedan);
  EXPECT_TRUE(city.ui->heightSlider->activeSelf());
  EXPECT_EQ(city.ui->hoverSlider->minValue(), 1.0f);
  EXPECT_EQ(city.ui->hoverSlider->maxValue(), 5.0f);
  EXPECT_FALSE(taxi->enabled()) << "no taxi job";
  EXPECT_EQ(taxi->taxiRB.get(), nullptr);
  city.hub->SetHoverHeight(3.0f);
  for (const auto& pad : hover->wheels) EXPECT_EQ(pad->hoverDistance, 3.0f);
  // A hover point lost on the way is skipped.
  engine::Destroy(hover->wheels[0]->gameObject());
  // The step lets the destruction take effect. The list keeps its slot for the lost pad, so the
  // remaining one is still at index 1 and must still receive the new height.
  city.Steps(1);
  city.hub->SetHoverHeight(2.0f);
  EXPECT_EQ(hover->wheels[1]->hoverDistance, 2.0f);

  city.hub->ExitCar();
  EXPECT_FALSE(city.ui->heightSlider->activeSelf());
  // With no car driven the call has nothing to act on, so the pad keeps the 2 it was given during
  // the drive.
  city.hub->SetHoverHeight(4.0f);
  EXPECT_EQ(hover->wheels[1]->hoverDistance, 2.0f) << "no driven car, no change";
}

TEST(VehicleHandOff, ATrafficCarsDriverMovesOverWhileThePlayerDrivesAndGetsItBackAfter) {
  HandOff city;
  VehicleParent* car = city.TrafficCar();
  ASSERT_NE(car, nullptr);
  ASSERT_TRUE(car->IsNPC);
  auto* driver = car->GetComponent<FollowAI>();
  auto* stunt = car->GetComponent<StuntDetect>();
  ASSERT_NE(car->driver.get(), nullptr);
  EXPECT_TRUE(car->driver->activeSelf());

  // Entering switches off the car's own driving so that it does not steer against the player,
  // hides the figure in the driver's seat and shows the one in the passenger's. Leaving reverses
  // each of these and switches the stunt detector off again.
  city.Enter(*car);
  EXPECT_FALSE(driver->enabled());
  EXPECT_TRUE(stunt->enabled());
  EXPECT_FALSE(car->driver->activeSelf());
  ASSERT_NE(car->passenger.get(), nullptr);
  EXPECT_TRUE(car->passenger->activeSelf());

  city.Steps(5);
  city.hub->ExitCar();
  EXPECT_TRUE(driver->enabled());
  EXPECT_FALSE(stunt->enabled());
  EXPECT_TRUE(car->driver->activeSelf());
  EXPECT_FALSE(car->passenger->activeSelf());
}

TEST(VehicleHandOff, StuntTiltSteersTheCarAndLeavesNoYawOrPitchBehind) {
  HandOff city;
  ASSERT_NE(city.sedan, nullptr);
  engine::ScriptedInput& input = engine::ScriptedInput::Install();
  EXPECT_FALSE(city.hub->ActivateStunts()) << "on foot there is no stunt mode";
  city.Enter(*city.sedan);
  // Yaw follows x as it is and pitch follows z with its sign turned, so this tilt gives 0.7 and
  // -0.4. The y value differs from both, so an axis mixed up would show.
  input.SetAcceleration(Vector3(0.7f, -0.6f, 0.4f));
  city.Steps(2);
  EXPECT_EQ(city.sedan->yawInput, 0.0f) << "tilt steering starts off";
  ASSERT_TRUE(city.hub->ActivateStunts());
  city.Steps(2);
  EXPECT_NEAR(city.sedan->yawInput, 0.7f, 1e-4f);
  EXPECT_NEAR(city.sedan->pitchInput, -0.4f, 1e-4f);

  city.ui->EnterExitCar();
  EXPECT_FALSE(city.bridge->useAccelerometer);
  // The device is still tilted here, so the zeros below show both that the bridge has stopped
  // writing to the car and that the last values were cleared. Otherwise the empty car would keep
  // turning.
  city.Steps(5);
  EXPECT_EQ(city.sedan->yawInput, 0.0f);
  EXPECT_EQ(city.sedan->pitchInput, 0.0f);
}

TEST(VehicleHandOff, ACarDestroyedAtItsDoorIsNotEnteredAndItsButtonGoes) {
  HandOff city;
  ASSERT_NE(city.sedan, nullptr);
  engine::ScriptedInput& input = engine::ScriptedInput::Install();
  city.AtDoor(*city.sedan);
  engine::Destroy(city.sedan->gameObject());
  // The car has to be gone before the key is tapped. The entry then goes through the F key, as in
  // play, and not through a direct call.
  city.Steps(1);
  input.TapKey(engine::KeyCode::F);
  city.Steps(2);
  EXPECT_FALSE(city.hub->InTheCar);
  EXPECT_FALSE(city.ui->driveButton->activeSelf());
  EXPECT_TRUE(city.player->gameObject()->activeSelf());
  EXPECT_TRUE(city.ui->FPSControls->activeSelf());
}

TEST(VehicleHandOff, ACarDestroyedWhileDrivenPutsThePlayerBackOnFootWhereHeWasCarried) {
  struct Case {
    const char* what;
    bool busted;  // the carrying step is off: the exit itself finds the car gone
  };
  for (const Case& c : {Case{"found by the carrying step", false}, Case{"found by the exit", true}}) {
    SCOPED_TRACE(c.what);
    HandOff city;
    ASSERT_NE(city.sedan, nullptr);
    city.Enter(*city.sedan);
    city.Steps(2);
    // Taken before the car is destroyed, since its transform cannot be read afterwards. Two steps
    // have carried the character here, so this is also where it must reappear.
    const Vector3 carried = city.sedan->transform()->position();
    city.hub->busted = c.busted;
    engine::Destroy(city.sedan->gameObject());
    // With busted off, these steps alone must notice the loss and put the player on foot. With it
    // on, carrying is suspended, and the ExitCar call below has to cope with the missing car.
    city.Steps(2);
    if (c.busted) city.hub->ExitCar();
    EXPECT_FALSE(city.hub->InTheCar);
    EXPECT_TRUE(city.player->gameObject()->activeSelf());
    EXPECT_LT(Flat(city.Feet(), carried), 0.05f);
    EXPECT_TRUE(city.ui->FPSControls->activeSelf());
    EXPECT_FALSE(city.ui->CarControls->activeSelf());
    EXPECT_FALSE(city.hub->carCam->gameObject()->activeSelf());
  }
}

TEST(VehicleHandOff, ThePlayerWalksToTheSedanDrivesDownTheRoadAndStepsOutAtItsLeft) {
  HandOff city;
  ASSERT_NE(city.sedan, nullptr);
  engine::ScriptedInput& keys = engine::ScriptedInput::Install();
  const engine::Transform* car = city.sedan->transform();
  const Vector3 parked = car->position();
  // From the spawn as a player would go: up to the car's nose, then along its left side to
  // the driver's door, and F at once (the walk's W still in the throttle).
  ASSERT_LT(Flat(city.Feet(), Vector3::zero()), 0.5f) << "at the spawn";
  const Vector3 door = parked - car->right() * 1.6f;
  // A first point 3 m ahead of the door, on the same side, brings the character down along the
  // car. Walking straight from the spawn to the door could run into the body.
  EXPECT_TRUE(city.WalkTo(door + car->forward() * 3.0f, keys));
  EXPECT_TRUE(city.WalkTo(door, keys));
  ASSERT_TRUE(city.ui->driveButton->activeSelf()) << "at the door";
  keys.TapKey(engine::KeyCode::F);
  city.Steps(3);
  ASSERT_TRUE(city.hub->InTheCar);

  // Down the road past the spawn, a swerve left and back right, on again.
  keys.PressKey(engine::KeyCode::W);
  // W stays held throughout, so the car steers under power. The two equal swerves roughly cancel,
  // leaving it heading down the road again.
  auto steer = [&](engine::KeyCode key, double seconds) {
    keys.PressKey(key);
    city.Wait(seconds);
    keys.ReleaseKey(key);
  };
  city.Wait(1.0);
  steer(engine::KeyCode::A, 0.4);
  steer(engine::KeyCode::D, 0.4);
  city.Wait(1.0);
  keys.ReleaseKey(engine::KeyCode::W);
  EXPECT_GT(city.sedan->velMag, 8.0f);
  keys.PressKey(engine::KeyCode::S);
  // The brake is let go as soon as the car is nearly still. The step limit keeps the loop from
  // running forever if it never slows, and the check after it then fails.
  for (int i = 0; i < 300 && city.sedan->velMag > 0.3f; ++i) city.Steps(1);
  keys.ReleaseKey(engine::KeyCode::S);
  EXPECT_LT(city.sedan->velMag, 0.3f) << "braked to a stop";
  EXPECT_GT(Vector3::Distance(car->position(), parked), 15.0f) << "drove down the road";

  keys.TapKey(engine::KeyCode::F);
  city.Steps(3);
  EXPECT_FALSE(city.hub->InTheCar);
  EXPECT_TRUE(city.player->gameObject()->activeSelf());
  // The car pointer gives the present pose, not the parked one. The tolerance is wider than in the
  // direct exit tests because three steps pass after the key tap.
  EXPECT_LT(Flat(city.Feet(), car->position() - car->right() * city.sedan->exitDist), 0.5f) << "at the car's left";
}

}  // namespace
}  // namespace game::testing
