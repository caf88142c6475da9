// The helicopter on the booted city: the engine force and its hover, the take-off
// threshold, the knife-edge thrust loss, the engine after the player leaves, the weapon's
// rhythm and its one chain, the level pivot, the main rotor's 3-s rule, the follow camera
// and its arrest zoom, safe values, and a scripted flight from boarding to leaving.

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "engine/input/input_module.h"
#include "engine/input/scripted_input.h"
#include "engine/math/mathf.h"
#include "engine/physics/box_collider.h"
#include "engine/physics/physics.h"
#include "engine/physics/physics_enums.h"
#include "engine/render/mesh_renderer.h"
#include "engine/testing/harness.h"
#include "game/player/look.h"
#include "game/vehicles/camera_smooth_follow.h"
#include "game/vehicles/heli_controller.h"
#include "game/vehicles/heli_propeller.h"
#include "game/weapons/explode_on_collision.h"
#include "game/weapons/rocket.h"
#include "tests/game/weapons/city_view.h"

namespace game {
namespace {

using engine::Vector3;
using testing::kViewFrame;

// Length of one step as a float, for the velocity that a single step should add.
constexpr float kTick = static_cast<float>(kViewFrame);

// Boots the city for each test and looks up the parked helicopter's parts. The pointers are
// borrowed from the scene. Tests usually call Board to take the controls, Hang to set a known pose
// and engine force, and then Wait to let the simulation run.
struct Helicopter : ::testing::Test, testing::CityView {
  HeliController* heli = nullptr;
  engine::Rigidbody* body = nullptr;
  HeliPropeller* mainRotor = nullptr;

  void SetUp() override {
    ASSERT_TRUE(Ready());
    Wait(1.0);  // the ground is in; the parked helicopter is let go
    engine::GameObject* parked = engine::GameObject::Find("Helicopter");
    ASSERT_NE(parked, nullptr);
    heli = parked->GetComponent<HeliController>();
    body = parked->GetComponent<engine::Rigidbody>();
    engine::Transform* rotor = parked->transform()->Find("MainRotor");
    ASSERT_NE(rotor, nullptr);
    mainRotor = rotor->gameObject()->GetComponent<HeliPropeller>();
    ASSERT_TRUE(heli != nullptr && body != nullptr && mainRotor != nullptr);
    // A kinematic body would not respond to the forces and velocities the tests depend on, so
    // setup stops here if the helicopter has not been let go.
    ASSERT_FALSE(body->isKinematic());
  }
  // The axes are held by the current input module, so they are put back to 0 here. This runs even
  // when a test stops at a failed assert halfway through its steering.
  void TearDown() override {
    for (const char* axis : {"Vertical2", "Horizontal2", "Horizontal3", "Vertical3"}) SetAxis(axis, 0.0f);
  }

  static void SetAxis(const char* axis, float value) {
    engine::InputModule::Current().virtualInput().SetAxis(axis, value);
  }
  // Takes the same way in as the player does. The helicopter at hand and the vehicle type are set
  // first, because EnterExitCar takes no arguments. The same call made while aboard is the way
  // out.
  void Board() {
    hub->heliToDrive = heli;
    ui->vType = VehicleType::Helicopter;
    ui->EnterExitCar();
  }
  /// Held still in the open air above its pad, at `share` of full engine force.
  void Hang(float share, float height = 60.0f, engine::Quaternion pose = engine::Quaternion::identity()) {
    const Vector3 pad = heli->transform()->position();
    heli->transform()->SetPositionAndRotation(Vector3(pad.x, height, pad.z), pose);
    // Both velocities are cleared, since a moved body would otherwise carry on with the motion of
    // the previous case.
    body->SetVelocity(Vector3::zero());
    body->SetAngularVelocity(Vector3::zero());
    heli->CurEngineForce = share * heli->MaxEngineForce;
  }
  // Divides by the full engine force, so it has a meaning only while MaxEngineForce is not 0.
  float Share() const { return heli->CurEngineForce / heli->MaxEngineForce; }
  int RocketsFired() const { return static_cast<int>(hub->HeliRockets.size()); }
};

TEST_F(Helicopter, AReleasedThrottleInTheAirSettlesAt90PercentWithTheHoverAndTheDownwardPull) {
  Board();
  // Without drag the velocity after one step is the plain sum of accelerations times the step, as
  // the expected value below assumes.
  body->SetDrag(0.0f);
  Hang(0.5f);
  Wait(1.0);
  EXPECT_NEAR(Share(), 0.9f, 1e-3f);
  // One step from rest: gravity, the hover of 9.75 per unit of mass and 20 % of the force down.
  body->SetVelocity(Vector3::zero());
  const float gravity = engine::Physics::gravity().y;
  Wait(kViewFrame);
  // Read after the step and not taken as 0.9 of the maximum, so a small rest of the settling does
  // not enter the expected value. With gravity at -9.81, gravity and hover leave only -0.06, and
  // the 20 % pull is added to that.
  const float force = heli->CurEngineForce;
  const float expected = (gravity + HeliController::kHover - 0.2f * force / body->mass()) * kTick;
  EXPECT_NEAR(body->velocity().y, expected, 2e-3f);
}

TEST_F(Helicopter, BelowThirtyPercentNothingSteersOrThrustsAndAboveItYawAndTiltFly) {
  struct Case {
    float share;
    bool airborne;
  };
  Board();
  // The two shares lie just on either side of the 0.3 threshold, and both cases get the same full
  // yaw and tilt input.
  for (const Case c : {Case{0.29f, false}, Case{0.31f, true}}) {
    SCOPED_TRACE(c.share);
    // Gravity would move the helicopter in the case below the threshold, where the checks ask for
    // velocities of exactly zero and an unchanged rotation.
    body->SetUseGravity(false);
    Hang(c.share);
    SetAxis("Horizontal2", 1.0f);
    SetAxis("Vertical3", 1.0f);
    Wait(0.6);
    EXPECT_EQ(heli->_takeOff, c.airborne);
    if (c.airborne) {
      EXPECT_GT(body->angularVelocity().y, 0.1f) << "yaws right";
      const float pitch = heli->transform()->eulerAngles().x;
      // Euler angles run from 0 to 360, so a raised nose would read as something like 350. The
      // upper bound of 90 keeps that from passing as nose down.
      EXPECT_TRUE(pitch > 1.0f && pitch < 90.0f) << "nose down, " << pitch;
      EXPECT_GT(Vector3::Dot(body->velocity(), heli->transform()->forward()), 0.1f) << "flies forward";
    } else {
      EXPECT_EQ(body->angularVelocity(), Vector3::zero());
      EXPECT_EQ(body->velocity(), Vector3::zero());
      EXPECT_EQ(heli->transform()->rotation(), engine::Quaternion::identity());
    }
    // Centred again, so that the next case does not begin with this one's input.
    SetAxis("Horizontal2", 0.0f);
    SetAxis("Vertical3", 0.0f);
  }
}

TEST_F(Helicopter, OnItsSideTheRotorLosesThrustAt8PerSecondNet) {
  struct Case {
    float roll;
    float after;  // thrust per degree after 1 s, from 20
  };
  Board();
  body->SetUseGravity(false);
  // Rotation is frozen so that the roll under test holds for the whole second.
  body->SetConstraints(engine::kFreezeRotation);
  heli->Acceleration = 20.0f;
  // 90 and 270 degrees are the two knife-edge positions, and each loses 8 in one second: 20 - 8 =
  // 12. At 45 degrees nothing is lost and the thrust stays at its full 20.
  for (const Case c : {Case{90.0f, 12.0f}, Case{270.0f, 12.0f}, Case{45.0f, 20.0f}}) {
    SCOPED_TRACE(c.roll);
    Hang(0.9f, 60.0f, engine::Quaternion::Euler(0, 0, c.roll));
    heli->_curAcceleration = 20.0f;
    Wait(1.0);
    EXPECT_NEAR(heli->_curAcceleration, c.after, 0.05f);
  }
}

TEST_F(Helicopter, OnceThePlayerLeavesTheEngineFallsByThirtyPercentAndAHairPerSecond) {
  Board();
  Hang(1.0f);
  ui->EnterExitCar();
  ASSERT_FALSE(heli->EnableControls);
  Wait(1.0);
  const float m = heli->MaxEngineForce;
  // From full force, one second takes off 30 % of the maximum and a fixed 0.6. With a maximum of
  // 100 that would be 100 - 30.6 = 69.4.
  EXPECT_NEAR(heli->CurEngineForce, m - (0.3f * m + 0.6f), 0.05f);
}

TEST_F(Helicopter, HeldFireShootsEvery04sFromAlternateMountsAndRehangsEachPylonRocket) {
  Board();
  Wait(kViewFrame);
  // Index 0 is the right mount and index 1 the left one. The first shot leaves from index 1.
  engine::GameObject* right = heli->missilePos[0]->gameObject();
  engine::GameObject* left = heli->missilePos[1]->gameObject();
  // One call fires at once and schedules the next shot itself, so the fire goes on until the
  // invoke is cancelled.
  heli->ShootRocket();  // the fire button's press
  EXPECT_EQ(RocketsFired(), 1);
  EXPECT_FALSE(left->activeSelf()) << "the first leaves the left pylon";
  EXPECT_TRUE(right->activeSelf());
  engine::GameObject* first = hub->HeliRockets.front().get();
  ASSERT_NE(first, nullptr);
  EXPECT_TRUE(first->activeSelf());
  EXPECT_LT(Vector3::Distance(first->transform()->position(), left->transform()->position()), 3.0f);
  // The checks sit close to the 0.4 s rhythm: at 0.38 s there is still one rocket, at 0.42 s there
  // are two, and at 0.84 s there are three, the last one fired at 0.8 s.
  Wait(0.38);
  EXPECT_EQ(RocketsFired(), 1);
  Wait(0.04);
  EXPECT_EQ(RocketsFired(), 2);
  EXPECT_TRUE(left->activeSelf()) << "hung on again 0.4 s after its shot";
  EXPECT_FALSE(right->activeSelf());
  Wait(0.42);
  EXPECT_EQ(RocketsFired(), 3);
  heli->CancelInvoke("ShootRocket");  // the release
  // Long enough for a further shot to show if one were still scheduled, and for both pylons to get
  // their rockets back.
  Wait(1.0);
  EXPECT_EQ(RocketsFired(), 3);
  EXPECT_TRUE(left->activeSelf() && right->activeSelf());
}

TEST_F(Helicopter, OnePressAtATimeFiresAndLeavingStopsTheFire) {
  Board();
  Wait(kViewFrame);
  heli->ShootRocket();
  Wait(0.1);
  heli->ShootRocket();  // pressed again before the next shot was due: one chain, not two
  Wait(0.9);
  // The second press fires at once and restarts the 0.4 s rhythm from 0.1 s. Had the first chain
  // gone on beside it, shots at 0.4 and 0.8 s would have made six.
  EXPECT_EQ(RocketsFired(), 4) << "at 0, 0.1, 0.5 and 0.9 s";
  ui->EnterExitCar();  // out while the button is held; its release never comes
  ASSERT_FALSE(heli->EnableControls);
  Wait(1.0);
  EXPECT_EQ(RocketsFired(), 4);
  EXPECT_FALSE(heli->IsInvoking("ShootRocket"));
}

TEST_F(Helicopter, ThePivotTakesTheHeadingAloneAndStaysLevel) {
  struct Case {
    Vector3 euler;
  };
  engine::Transform* pivot = heli->_heliPivot->transform();
  body->SetUseGravity(false);
  // The first three poses are pure headings. The last adds pitch and roll, which the pivot must
  // leave out.
  for (const Case c : {Case{{0, 90, 0}}, Case{{0, 180, 0}}, Case{{0, 270, 0}}, Case{{15, 300, -10}}}) {
    SCOPED_TRACE(c.euler.y);
    Hang(0.0f, 60.0f, engine::Quaternion::Euler(c.euler));
    Wait(kViewFrame);
    const float yaw = heli->transform()->eulerAngles().y * engine::Mathf::Deg2Rad;
    // The level heading for a yaw angle: 90 degrees gives (1, 0, 0) and 180 degrees gives (0, 0,
    // -1). A dot product above 0.9999 allows less than one degree of error.
    const Vector3 heading(std::sin(yaw), 0.0f, std::cos(yaw));
    EXPECT_GT(Vector3::Dot(pivot->forward(), heading), 0.9999f);
    EXPECT_GT(pivot->up().y, 0.9999f);
    EXPECT_LT(Vector3::Distance(pivot->position(), heli->transform()->position()), 1e-3f);
  }
}

TEST_F(Helicopter, MainRotorContactOfThreeSecondsIsSparedLongerBlowsUpOnlyTheHelicopterAtHandNotItsOwnParts) {
  // Taken once, while the helicopter stands on its pad; the poles and the door are all placed
  // relative to this point.
  const Vector3 hub_ = mainRotor->transform()->position();
  // A small box 4 units out along the rotor's right axis, where the turning blades touch it.
  auto obstacle = [&] {
    engine::GameObject* pole = engine::GameObject::Create("Pole");
    pole->transform()->SetPosition(hub_ + mainRotor->transform()->right() * 4.0f);
    pole->AddComponent<engine::BoxCollider>()->SetSize(Vector3(0.5f, 0.5f, 0.5f));
    return pole;
  };

  // Someone else's helicopter (not the one at hand) is not blown up by a long touch.
  ASSERT_EQ(hub->heliToDrive.get(), nullptr);
  engine::GameObject* pole = obstacle();
  Wait(4.0);
  // The contact time is counted for this helicopter too; what spares it is that it is not the one
  // at hand. Past 3 s of contact, only that condition stands between it and a crash.
  EXPECT_GT(mainRotor->dmg, 3.5f);
  EXPECT_FALSE(mainRotor->crashed);
  engine::Destroy(pole);
  Wait(kViewFrame);
  mainRotor->dmg = 0.0f;  // a destroyed collider sends no exit

  Board();
  Wait(kViewFrame);
  // Its own door under the blades counts for nothing.
  engine::Transform* door = heli->transform()->Find("CDoor");
  ASSERT_NE(door, nullptr);
  const Vector3 doorAt = door->localPosition();
  door->SetPosition(hub_ + mainRotor->transform()->forward() * 3.0f);
  Wait(4.0);
  EXPECT_EQ(mainRotor->dmg, 0.0f);
  EXPECT_FALSE(mainRotor->crashed);
  // Back in its place, so that the contact time measured next comes from the pole alone.
  door->SetLocalPosition(doorAt);

  pole = obstacle();
  // Steps until the contact time stands at 3 s, with a small margin for rounding in the sum. The
  // limit of 400 frames ends the loop if contact is never counted.
  for (int i = 0; i < 400 && mainRotor->dmg < 3.0f - 1e-3f; ++i) Wait(kViewFrame);
  EXPECT_NEAR(mainRotor->dmg, 3.0f, 1e-3f);
  EXPECT_FALSE(mainRotor->crashed) << "exactly 3 s";
  EXPECT_TRUE(hub->InTheCar);
  const int health = player->health;
  // The limit itself is still spared, so a single further frame of contact has to be what sets off
  // the crash.
  Wait(kViewFrame);
  EXPECT_TRUE(mainRotor->crashed);
  EXPECT_EQ(mainRotor->transform()->parent(), nullptr) << "the rotor flies off";
  EXPECT_FALSE(heli->enabled());
  EXPECT_FALSE(hub->InTheCar) << "the pilot is thrown out";
  EXPECT_EQ(player->health, health - 50);
  EXPECT_TRUE(player->PlayerRagdoll->gameObject()->activeSelf());
  heli->ShootRocket();
  EXPECT_EQ(RocketsFired(), 0) << "a dead helicopter fires nothing";
}

TEST_F(Helicopter, FlyingIntoATreeOrAFenceBreaksIt) {
  struct Case {
    const char* what;
  };
  body->SetUseGravity(false);
  for (const Case c : {Case{"tree"}, Case{"fence"}}) {
    SCOPED_TRACE(c.what);
    Hang(0.0f);
    const Vector3 at = heli->transform()->position() + Vector3(2.5f, 1.3f, 0);
    engine::GameObject* shown = nullptr;
    // The two obstacles are built differently on purpose. The tree carries its tag on the parent
    // and its collider on a child, while the fence has both on one object, so the tag must be
    // found in either place.
    if (std::string(c.what) == "tree") {
      shown = engine::GameObject::Create("TestTree");
      shown->tag = "Tree";
      shown->transform()->SetPosition(at);
      engine::GameObject::Create("Trunk", shown->transform())->AddComponent<engine::BoxCollider>();
    } else {
      shown = engine::GameObject::Create("TestFence");
      shown->transform()->SetPosition(at);
      shown->AddComponent<engine::BoxCollider>()->gameObject()->tag = "Fence";
    }
    // Brings the colliders to the positions just set before the helicopter starts to move towards
    // them.
    engine::Physics::SyncTransforms();
    body->SetVelocity(Vector3(5, 0, 0));
    Wait(0.5);
    EXPECT_FALSE(shown->activeSelf());
  }
}

TEST_F(Helicopter, TheFollowCameraTrailsTheCameraPointAndZoomsInOnAnArrest) {
  Board();
  CameraSmoothFollow* cam = hub->heliCam.get();
  ASSERT_NE(cam, nullptr);
  ASSERT_TRUE(cam->gameObject()->activeInHierarchy());
  // Knocked well away from its place first, so that ending up close to the camera point shows that
  // it really follows.
  cam->transform()->SetPosition(cam->transform()->position() + Vector3(10, 5, 0));
  Wait(2.0);
  const engine::Transform* point = heli->camTarget.get();
  EXPECT_LT(Vector3::Distance(cam->transform()->position(), point->position()), 0.5f);
  // The camera looks at the parent of the camera point, not at the point itself, which it almost
  // sits on.
  const Vector3 toLook = (point->parent()->position() - cam->transform()->position()).normalized();
  EXPECT_GT(Vector3::Dot(cam->transform()->forward(), toLook), 0.99f);

  // The arrest zoom moves and rolls this child, so the following done by its parent is not
  // disturbed.
  engine::Transform* eye = cam->transform()->GetChild(0);
  hub->busted = true;
  Wait(1.0);
  EXPECT_GT(eye->localPosition().z, 0.2f);
  EXPECT_LT(eye->localPosition().z, 2.0f);
  const float roll = eye->localEulerAngles().z;
  EXPECT_TRUE(roll > 0.5f && roll < 10.0f) << roll;
  hub->busted = false;
  // Switching the camera off must undo the zoom at once, or the next ride would begin with the
  // view shifted and rolled.
  cam->gameObject()->SetActive(false);
  EXPECT_EQ(eye->localPosition(), Vector3::zero());
  EXPECT_EQ(eye->localRotation(), engine::Quaternion::identity());
}

TEST_F(Helicopter, SafeValuesMissingMountsAnEmptyPoolNoFullForceAndAnUnparentedCameraPoint) {
  Board();
  Wait(kViewFrame);
  // No mounts: nothing leaves, the fire carries on.
  heli->missilePos = {};
  heli->ShootRocket();
  EXPECT_EQ(RocketsFired(), 0);
  EXPECT_TRUE(heli->IsInvoking("ShootRocket"));
  // The shot scheduled by this call would otherwise go off during the next part of the test.
  heli->CancelInvoke("ShootRocket");
  // No template for the pool.
  hub->heliRocket = "";
  heli->ShootRocket();
  EXPECT_EQ(RocketsFired(), 0);
  heli->CancelInvoke("ShootRocket");
  // No full force: every share reads 0, nothing turns into NaN.
  heli->MaxEngineForce = 0.0f;
  heli->CurEngineForce = 0.0f;
  Wait(0.5);
  EXPECT_EQ(heli->GetEngineForceValue(), 0.0f);
  EXPECT_EQ(mainRotor->_heliEngineForceValue, 0.0f);
  EXPECT_TRUE(std::isfinite(heli->transform()->position().y));
  // A camera point without a parent is followed without turning; no point, no move.
  CameraSmoothFollow* cam = hub->heliCam.get();
  // A point without a parent gives the camera nothing to look at, so it may move towards the point
  // but has to keep its facing.
  engine::GameObject* loose = engine::GameObject::Create("LoosePoint");
  loose->transform()->SetPosition(cam->transform()->position() + Vector3(0, 0, 5));
  cam->target = loose->transform();
  const engine::Quaternion facing = cam->transform()->rotation();
  Wait(0.5);
  EXPECT_EQ(cam->transform()->rotation(), facing);
  cam->target = nullptr;
  const Vector3 at = cam->transform()->position();
  Wait(0.2);
  EXPECT_EQ(cam->transform()->position(), at);
}

// A scripted player on the keys: walks to the door, boards with F, lifts off with W,
// yaws and tilts, fires a rocket at a tower, lands and leaves with F.
TEST_F(Helicopter, AScriptedFlightFromBoardingToLeaving) {
  engine::ScriptedInput& keys = engine::ScriptedInput::Install();
  Look* look = player->look();
  ASSERT_NE(look, nullptr);
  engine::Transform* door = heli->transform()->Find("CDoor");
  // Round to the left side, then in at the door.
  const Vector3 waypoints[] = {door->position() + Vector3(-3.0f, 0, 0), door->position()};
  // Forward stays pressed for the whole walk; only the yaw is changed, so the player moves the way
  // a real one would.
  keys.PressKey(engine::KeyCode::W);
  bool atDoor = false;
  for (const Vector3& target : waypoints) {
    // Each waypoint ends when the player is within 0.5 units on the ground plane, or after 600
    // frames. Once the door trigger has set heliToDrive, both loops stop.
    for (int i = 0; i < 600 && !atDoor; ++i) {
      const Vector3 to = target - player->transform()->position();
      if (Vector3(to.x, 0, to.z).magnitude() < 0.5f) break;
      // Yaw is measured from +z towards +x, hence x before z: a target straight along +x gives 90
      // degrees.
      look->SetYaw(std::atan2(to.x, to.z) * engine::Mathf::Rad2Deg);
      Wait(kViewFrame);
      atDoor = hub->heliToDrive.get() == heli;
    }
  }
  keys.ReleaseKey(engine::KeyCode::W);
  ASSERT_TRUE(atDoor) << "the door trigger hands the helicopter over";
  Wait(0.1);
  keys.TapKey(engine::KeyCode::F);
  Wait(0.1);
  ASSERT_TRUE(hub->InTheCar);
  ASSERT_TRUE(heli->EnableControls);
  EXPECT_TRUE(hub->heliCam->gameObject()->activeInHierarchy());

  const float ground = heli->transform()->position().y;
  keys.PressKey(engine::KeyCode::W);
  Wait(4.0);
  EXPECT_GT(heli->transform()->position().y, ground + 10.0f) << "lifted off";
  const float heading = heli->transform()->eulerAngles().y;
  keys.PressKey(engine::KeyCode::D);
  Wait(1.0);
  keys.ReleaseKey(engine::KeyCode::D);
  // DeltaAngle takes the short way round, so a turn from 350 to 20 degrees counts as 30 and not as
  // 330.
  EXPECT_GT(engine::Mathf::Abs(engine::Mathf::DeltaAngle(heading, heli->transform()->eulerAngles().y)), 20.0f);
  keys.PressKey(engine::KeyCode::I);
  Wait(1.0);
  keys.ReleaseKey(engine::KeyCode::I);
  // The vertical part is dropped, so that the climb cannot pass for forward flight.
  const Vector3 flat(body->velocity().x, 0, body->velocity().z);
  EXPECT_GT(Vector3::Dot(flat, heli->transform()->forward()), 1.0f) << "tilted forward, flies forward";
  keys.ReleaseKey(engine::KeyCode::W);

  // Nose onto the nearest tower of the block to the south-east, then fire.
  const Vector3 tower(82.0f, 5.0f, -82.0f);
  heli->transform()->SetRotation(engine::Quaternion::LookRotation(tower - heli->transform()->position()));
  // Any spin left over from the manoeuvres would turn the nose off the tower again.
  body->SetAngularVelocity(Vector3::zero());
  heli->ShootRocket();
  // Shorter than the 0.4 s between shots, so the cancel that follows leaves exactly one rocket in
  // flight.
  Wait(0.1);
  heli->CancelInvoke("ShootRocket");
  ASSERT_EQ(RocketsFired(), 1);
  engine::GameObject* rocket = hub->HeliRockets.front().get();
  ASSERT_NE(rocket, nullptr);
  EXPECT_TRUE(rocket->activeSelf());
  // The rocket is deactivated when it goes off, so its active flag tells when to stop. The limit
  // of 300 frames ends the loop for one that hits nothing.
  for (int i = 0; i < 300 && rocket->activeSelf(); ++i) Wait(kViewFrame);
  EXPECT_FALSE(rocket->activeSelf()) << "went off on the building";

  // Throttle off: it sinks onto the ground, then S spins the engine down.
  for (int i = 0; i < 1500 && heli->transform()->position().y > ground + 0.3f; ++i) Wait(kViewFrame);
  EXPECT_LT(heli->transform()->position().y, ground + 0.5f) << "landed at " << heli->transform()->position().ToString() << " up " << heli->transform()->up().ToString() << " share " << Share();
  keys.PressKey(engine::KeyCode::S);
  // Long enough for the engine to drop below the take-off share, which is checked before the
  // player gets out.
  Wait(4.5);
  keys.ReleaseKey(engine::KeyCode::S);
  EXPECT_LT(Share(), HeliController::kTakeOffShare);
  keys.TapKey(engine::KeyCode::F);
  Wait(0.1);
  EXPECT_FALSE(hub->InTheCar);
  EXPECT_TRUE(player->gameObject()->activeSelf());
  // The player has to reappear beside the helicopter where it landed, and not at the place where
  // the flight began.
  EXPECT_LT(Vector3::Distance(player->transform()->position(), heli->transform()->position()), 4.0f);
}

}  // namespace
}  // namespace game
