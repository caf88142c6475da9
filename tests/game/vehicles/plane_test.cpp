// Planes on the booted city: the dead zone, the desired speed, touchdowns, wall hits, the
// upside-down crash and the crash grace, drag and gravity, take-off, the stall, the
// exhaust, the propeller, the plane camera and its busted roll, the weapon's one chain,
// the wreck's trigger, safe values, a plane without the city, and a scripted flight.

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/addons/camera_shake.h"
#include "engine/core/engine.h"
#include "engine/input/input_module.h"
#include "engine/input/scripted_input.h"
#include "engine/math/mathf.h"
#include "engine/physics/box_collider.h"
#include "engine/physics/collision.h"
#include "engine/physics/physics.h"
#include "engine/physics/rigidbody.h"
#include "engine/render/renderer.h"
#include "engine/ui/slider.h"
#include "engine/testing/harness.h"
#include "game/vehicles/aviro_controls.h"
#include "game/vehicles/camera_controller_planes.h"
#include "game/vehicles/mobile_input_planes.h"
#include "game/vehicles/plane_effects.h"
#include "game/vehicles/plane_flaps.h"
#include "game/vehicles/plane_propeller.h"
#include "game/vehicles/plane_trails.h"
#include "game/vehicles/propeller_animation.h"
#include "tests/game/weapons/city_view.h"

namespace game {
namespace {

using engine::Quaternion;
using engine::Vector3;
using testing::kViewFrame;

// Runs the plane's flight model, crash rules, weapon, camera and effects by steering through the
// virtual axes and the throttle slider, or by writing a flight state straight into the plane, and
// then letting frames pass before reading its fields. The fixture takes the parked plane from the
// city once its crash grace is over, and its tests share that plane, the hub, the UI and the
// player. Collisions are mostly built by hand and passed straight to the plane. Two tests need no
// city, and the last one flies a whole trip with a small autopilot on the same axes.
constexpr float kTick = static_cast<float>(kViewFrame);

// The hub, the UI, the player, the harness and Wait come from CityView; ::testing is GoogleTest
// while plain testing is game::testing. The raw pointers refer to scene objects which the fixture
// doesn't own, and they are usable only once SetUp has passed.
struct Planes : ::testing::Test, testing::CityView {
  AviroControls* plane = nullptr;
  engine::Rigidbody* body = nullptr;
  float road = 0.0f;  // the road's top under the parked plane

  void SetUp() override {
    ASSERT_TRUE(Ready());
    // This outlasts the two seconds in which a plane can't crash. A failed assertion in SetUp
    // keeps the test body from running, so the tests use the pointers without checking them.
    Wait(2.2);  // the ground is in and crashes are possible
    engine::GameObject* parked = engine::GameObject::Find("Plane");
    ASSERT_NE(parked, nullptr);
    plane = parked->GetComponent<AviroControls>();
    body = parked->GetComponent<engine::Rigidbody>();
    ASSERT_TRUE(plane != nullptr && body != nullptr);
    ASSERT_TRUE(plane->canCrash);
    ASSERT_TRUE(plane->grounded);
    // Read while the plane stands on the road, this is the base from which the tests work out
    // standing, touchdown and ramp heights.
    road = plane->currentTerrainY;
  }
  // The axes belong to the current input module and not to the fixture, so a stick left over by
  // one test is released here, even when an assertion ended that test early.
  void TearDown() override {
    for (const char* axis : {"Vertical", "Horizontal", "Rudder", "Throttle"}) SetAxis(axis, 0.0f);
  }

  static void SetAxis(const char* axis, float value) {
    engine::InputModule::Current().virtualInput().SetAxis(axis, value);
  }
  // The target and the vehicle type must be set before the call. EnterExitCar is a toggle: the
  // same call made while aboard gets the player out again.
  void Board() {
    hub->planeToDrive = plane->transform();
    ui->vType = VehicleType::Plane;
    ui->EnterExitCar();
    ASSERT_TRUE(plane->active);
  }
  // Moves the slider and not the plane's own throttle, so at least one frame must pass before the
  // plane answers.
  void Throttle(float value) const { ui->planeSpeed->SetValue(value); }
  /// Airborne at `height` over the road, level on its heading, at `speed`.
  void Fly(float height, float speed, Quaternion pose = Quaternion::Euler(0, -90, 0)) const {
    const Vector3 at = plane->transform()->position();
    plane->transform()->SetPositionAndRotation(Vector3(at.x, height, at.z), pose);
    plane->grounded = false;
    // The drop in one frame is measured against lastHeight. Setting it to the new height keeps the
    // jump itself from reading as a fast climb or sink.
    plane->lastHeight = height;
    // With gravity and the leftover rotation rates at zero, what moves the plane in the next frame
    // comes from the speed and the inputs of the test.
    plane->gravityMultiplier = 0.0f;
    plane->currentSpeed = speed;
    plane->currentAileronRotation = plane->currentElevatorRotation = plane->currentRudderRotation = 0.0f;
  }
  /// A contact of the plane with `other` at world `point`.
  static engine::Collision Contact(engine::GameObject& other, Vector3 point) {
    engine::Collision c;
    c.collider = other.GetComponent<engine::Collider>();
    c.gameObject = &other;
    c.transform = other.transform();
    engine::ContactPoint p;
    p.point = point;
    c.contacts.push_back(p);
    return c;
  }
  float GearY() const { return plane->landingGearPosition->position().y; }
};

TEST_F(Planes, AnAileronInputBelowFourTenthsCountsAsNone) {
  Board();
  for (const float input : {0.3f, -0.3f, 0.5f}) {
    SCOPED_TRACE(input);
    // The rotation builds up over frames. Without this reset, the check for a nonzero value could
    // pass on what an earlier input left behind.
    plane->currentAileronRotation = 0.0f;
    SetAxis("Horizontal", input);
    Wait(kViewFrame);
    const bool counts = std::fabs(input) >= 0.4f;
    EXPECT_EQ(plane->input_aileron, counts ? input : 0.0f);
    EXPECT_EQ(plane->currentAileronRotation != 0.0f, counts);
  }
}

TEST_F(Planes, FullThrottleAtRestAsksTopSpeedAndThrottleZeroInTheAirAQuarter) {
  Board();
  Throttle(1.0f);
  plane->currentSpeed = 0.0f;
  Wait(kViewFrame);
  EXPECT_NEAR(plane->desiredSpeed, plane->topSpeed, 1e-3f);
  Throttle(0.0f);
  Fly(80.0f, 30.0f);
  Wait(kViewFrame);
  EXPECT_NEAR(plane->desiredSpeed, plane->topSpeed * 0.25f, 1e-3f);
}

TEST_F(Planes, TouchdownsLandNoseLevelAndSinkingSlowlyElseCrash) {
  struct Case {
    float pitch;
    float sink;  // metres per frame
    bool lands;
  };
  // Each crashing case changes one value of the landing one: the pitch from 20 to 40, or the sink
  // from 0.2 to 0.5. This shows that either limit alone is enough to wreck the plane.
  for (const Case c : {Case{20.0f, 0.2f, true}, Case{40.0f, 0.2f, false}, Case{20.0f, 0.5f, false}}) {
    SCOPED_TRACE(std::to_string(c.pitch) + " " + std::to_string(c.sink));
    // A crash is final for a plane, so each case gets a new one, set 60 m away from the parked
    // one, and waits out its grace period.
    engine::GameObject* fresh =
        engine::Instantiate("Plane", plane->transform()->position() + Vector3(60, 0, 0), Quaternion::Euler(0, -90, 0));
    ASSERT_NE(fresh, nullptr);
    Wait(2.2);
    auto* p = fresh->GetComponent<AviroControls>();
    ASSERT_TRUE(p->canCrash);
    p->stallingSpeed = 0.0f;  // only the touchdown moves it down
    // Its tail dug into the road would be shoved up by the solver: the flight model alone.
    fresh->GetComponent<engine::Rigidbody>()->SetIsKinematic(true);
    // Road height plus gear height is where the plane would stand. Starting 0.3 below that
    // guarantees a touchdown in the next frame.
    const float low = road + p->GearHeight() - 0.3f;
    const Vector3 at = fresh->transform()->position();
    // The nose points along minus forward, so a positive pitch lifts the nose and pushes the tail
    // down.
    fresh->transform()->SetPositionAndRotation(Vector3(at.x, low, at.z), Quaternion::Euler(c.pitch, -90, 0));
    p->grounded = false;
    p->currentSpeed = 2.0f;
    // The plane compares its height with the last one, so a last height of low + 0.2 reads as a
    // sink of 0.2 m in this frame.
    p->lastHeight = low + c.sink;
    h.ClearLog();
    Wait(kViewFrame);
    EXPECT_TRUE(p->grounded);
    EXPECT_EQ(p->crashed, !c.lands);
    EXPECT_EQ(h.Logged("Landed!"), c.lands);
    if (!c.lands) {
      EXPECT_NEAR(fresh->transform()->eulerAngles().x, 15.0f, 0.01f) << "pitched 15 on the ground";
    }
    engine::Destroy(fresh);
  }
}

TEST_F(Planes, AHardWallHitAboveTheGearCostsTheSpeedAndSlowsTheBy12Ths) {
  struct Case {
    float speed;
    float aboveGear;
    int32_t cost;
    float after;
  };
  engine::GameObject* wall = engine::GameObject::Create("Wall");
  wall->AddComponent<engine::BoxCollider>();
  // Only the first case is both fast and high enough: 15 m/s costs 15 health and leaves 15 / 1.2 =
  // 12.5 m/s. Contact 0.2 above the gear, or a speed of 10, costs nothing.
  for (const Case c : {Case{15.0f, 1.0f, 15, 12.5f}, Case{15.0f, 0.2f, 0, 15.0f}, Case{10.0f, 1.0f, 0, 10.0f}}) {
    SCOPED_TRACE(std::to_string(c.speed) + " " + std::to_string(c.aboveGear));
    // Any of these hits closes the collision check for a while, even one that costs nothing, so it
    // is opened again by hand for the next case.
    plane->ResetCheck();
    plane->health = 100;
    plane->currentSpeed = c.speed;
    plane->CalculateCollsion(Contact(*wall, Vector3(0, GearY() + c.aboveGear, 0)));
    EXPECT_EQ(plane->health, 100 - c.cost);
    if (c.cost > 0) {
      EXPECT_EQ(ui->planeHealth->value(), static_cast<float>(plane->health)) << "the display shows it";
    }
    EXPECT_NEAR(plane->currentSpeed, c.after, 1e-4f);
    EXPECT_FALSE(plane->CanCheckCollsion) << "closed for 0.2 s";
  }
  Wait(0.22);
  EXPECT_TRUE(plane->CanCheckCollsion);
}

TEST_F(Planes, TouchingTheGroundUpsideDownWrecksAtOnceAndThrowsThePlayerOut) {
  engine::GameObject* ground = nullptr;
  // Which ground object is kept doesn't matter, since the contact point is supplied separately.
  for (engine::GameObject* g : engine::GameObject::FindGameObjectsWithTag("Ground")) ground = g;
  ASSERT_NE(ground, nullptr);
  Board();
  const int before = player->health;
  plane->transform()->SetRotation(Quaternion::Euler(0, -90, 180));
  engine::GameObject* door = plane->doorTrigger.get();
  ASSERT_NE(door, nullptr);
  plane->CalculateCollsion(Contact(*ground, plane->transform()->position()));
  EXPECT_TRUE(plane->crashed);
  EXPECT_FALSE(plane->enabled());
  EXPECT_EQ(player->health, before - AviroControls::kCrashDamage);
  EXPECT_FALSE(hub->InTheCar);
  EXPECT_TRUE(player->PlayerRagdoll->gameObject()->activeSelf()) << "thrown out";
  // The wreck never shows its boarding trigger again, and keeps the parked drag.
  EXPECT_FALSE(door->activeSelf());
  EXPECT_TRUE(body->useGravity());
  EXPECT_EQ(body->drag(), AviroControls::kParkedDrag);
  // The trigger is hidden at once, but the plane's reference to it turns null only after a frame.
  // The raw door pointer must not be used past this wait.
  Wait(kViewFrame);
  EXPECT_EQ(plane->doorTrigger.get(), nullptr);
}

TEST_F(Planes, NothingCrashesInTheFirstTwoSeconds) {
  engine::GameObject* fresh =
      engine::Instantiate("Plane", plane->transform()->position() + Vector3(60, 0, 0), Quaternion::Euler(0, -90, 180));
  ASSERT_NE(fresh, nullptr);
  Wait(1.0);
  auto* p = fresh->GetComponent<AviroControls>();
  engine::GameObject* ground = engine::GameObject::FindGameObjectsWithTag("Ground").front();
  // The plane lies upside down on the ground and then takes 500 damage, either of which would
  // wreck it later, but only one second has passed. After 2.1 seconds a single point is enough.
  p->CalculateCollsion(Contact(*ground, fresh->transform()->position()));
  p->TakeDamage(500);
  EXPECT_FALSE(p->crashed);
  Wait(1.1);
  p->TakeDamage(1);
  EXPECT_TRUE(p->crashed);
}

TEST_F(Planes, AParkedPlaneChecksItsGroundSeldomAndAgainWhenMovedOrTheGroundChanges) {
  uint64_t before = plane->groundCasts();
  h.Step(60, kViewFrame);
  const uint64_t casts = plane->groundCasts() - before;
  EXPECT_GT(casts, 0u) << "checked against the world now and then";
  // Sixty frames may hold at most 12 casts, one in five on average. Together with the check above,
  // this rules out both casting in every frame and never looking again.
  EXPECT_LE(casts * 5, 60u);
  EXPECT_TRUE(plane->grounded);
  EXPECT_NEAR(plane->currentTerrainY, road, 0.001f);

  // Set down a little way along: the next frame casts from there.
  h.Step(1, kViewFrame);
  before = plane->groundCasts();
  engine::Transform* t = plane->transform();
  t->SetPosition(t->position() + Vector3(0.5f, 0.0f, 0.0f));
  h.Step(1, kViewFrame);
  // Exactly one cast: the move must trigger it at once, and a periodic check falling in the same
  // frame must not add a second.
  EXPECT_EQ(plane->groundCasts() - before, 1u);

  // A ramp put under it: the next frame casts and stands on it.
  h.Step(1, kViewFrame);
  before = plane->groundCasts();
  const Vector3 at = t->position();
  engine::RaycastHit below;
  // The ray uses the plane's own ground mask to find the road's layer. The ramp must be on a layer
  // in that mask, or the plane's casts would pass through it.
  ASSERT_TRUE(engine::Physics::Raycast(at + Vector3::up(), Vector3::down(), below, 20.0f,
                                       hub->planeCam->planeGroundMask, engine::QueryTriggerInteraction::Ignore));
  engine::GameObject* ramp = engine::GameObject::Create("Ramp");
  ramp->tag = "Ground";
  ramp->SetLayer(below.collider->gameObject()->layer());
  // The ramp is 0.1 thick and centred 0.05 above the road, so its top is at road + 0.1, the height
  // expected below.
  ramp->transform()->SetPosition(Vector3(at.x, road + 0.05f, at.z));
  ramp->transform()->SetLocalScale(Vector3(20.0f, 0.1f, 20.0f));
  ramp->AddComponent<engine::BoxCollider>();
  h.Step(1, kViewFrame);
  EXPECT_EQ(plane->groundCasts() - before, 1u);
  EXPECT_NEAR(plane->currentTerrainY, road + 0.1f, 0.001f);
}

TEST_F(Planes, AParkedPlaneOverNothingWaitsCastingSeldomAndTakesTheGroundThatComes) {
  engine::Transform* t = plane->transform();
  const Vector3 at = t->position();
  const int mask = hub->planeCam->planeGroundMask;
  engine::RaycastHit below;
  // The road's layer is looked up before the move, as there is nothing to hit where the plane is
  // going.
  ASSERT_TRUE(engine::Physics::Raycast(at + Vector3::up(), Vector3::down(), below, 20.0f, mask,
                                       engine::QueryTriggerInteraction::Ignore));
  // Out past the city: no ground under it, so it is held where it is.
  const Vector3 away(at.x + 3000.0f, at.y, at.z);
  t->SetPosition(away);
  h.Step(2, kViewFrame);
  ASSERT_FALSE(plane->grounded);
  EXPECT_TRUE(body->isKinematic());
  uint64_t before = plane->groundCasts();
  h.Step(60, kViewFrame);
  const uint64_t casts = plane->groundCasts() - before;
  EXPECT_GT(casts, 0u) << "looked for again now and then";
  EXPECT_LE(casts * 5, 60u);
  EXPECT_TRUE(body->isKinematic());

  // Ground set down beside it changes nothing; moved in under it, it is found within a step.
  engine::GameObject* pad = engine::GameObject::Create("Pad");
  pad->tag = "Ground";
  pad->SetLayer(below.collider->gameObject()->layer());
  // The pad is 20 m wide and centred 60 m away, so its edge stays 50 m from the plane. Its top
  // lies level with the road: -0.05 plus half of 0.1.
  pad->transform()->SetPosition(Vector3(away.x, road - 0.05f, away.z + 60.0f));
  pad->transform()->SetLocalScale(Vector3(20.0f, 0.1f, 20.0f));
  pad->AddComponent<engine::BoxCollider>();
  h.Step(3, kViewFrame);
  EXPECT_TRUE(body->isKinematic());
  pad->transform()->SetPosition(Vector3(away.x, road - 0.05f, away.z));
  h.Step(3, kViewFrame);
  EXPECT_FALSE(body->isKinematic()) << "let go onto the ground that came";
  EXPECT_NEAR(plane->currentTerrainY, road, 0.001f);
}

TEST_F(Planes, ParkedPlanesFallAndFlownOnesHangInThickAir) {
  EXPECT_TRUE(body->useGravity());
  EXPECT_EQ(body->drag(), 1.0f);
  Board();
  EXPECT_FALSE(body->useGravity());
  EXPECT_EQ(body->drag(), 300.0f);
  EXPECT_EQ(body->angularDrag(), 300.0f);
  engine::Transform* fire = ui->planeControls->transform()->Find("Throttle/PlaneShoot");
  ASSERT_NE(fire, nullptr);
  EXPECT_TRUE(fire->gameObject()->activeSelf()) << "the armed plane shows its fire button";
  // Called while aboard, this gets the player out and must bring back the parked gravity and drag
  // and a zero throttle.
  ui->EnterExitCar();
  EXPECT_TRUE(body->useGravity());
  EXPECT_EQ(body->drag(), 1.0f);
  EXPECT_EQ(plane->throttle, 0.0f);
  engine::GameObject* unarmed = engine::GameObject::Find("PlaneUnarmed");
  ASSERT_NE(unarmed, nullptr);
  // Board works only on the fixture's plane, so the unarmed one is boarded by setting the same
  // fields by hand.
  hub->planeToDrive = unarmed->transform();
  ui->vType = VehicleType::Plane;
  ui->EnterExitCar();
  EXPECT_FALSE(fire->gameObject()->activeSelf()) << "the unarmed one hides it";
}

TEST_F(Planes, TakeOffNeedsTakeOffSpeedAndThePulledStick) {
  struct Case {
    float speed;
    float stick;
    bool off;
  };
  Board();
  Throttle(1.0f);
  // Pulling the stick is negative. The speed of 23 is just too low, and 24 works only with the
  // stick pulled. The case that takes off comes last, as it leaves the plane in the air.
  for (const Case c : {Case{23.0f, -1.0f, false}, Case{24.0f, 0.0f, false}, Case{24.0f, 1.0f, false},
                       Case{24.0f, -1.0f, true}}) {
    SCOPED_TRACE(std::to_string(c.speed) + " " + std::to_string(c.stick));
    plane->grounded = true;
    plane->currentSpeed = c.speed;
    SetAxis("Vertical", c.stick);
    h.ClearLog();
    Wait(kViewFrame);
    EXPECT_EQ(!plane->grounded, c.off);
    EXPECT_EQ(h.Logged("Take off!"), c.off);
    SetAxis("Vertical", 0.0f);
    if (c.off) {
      EXPECT_GT(plane->transform()->position().y, road + plane->GearHeight());
    } else {
      Wait(kViewFrame);  // back on the ground
    }
  }
}

TEST_F(Planes, ASlowPlaneStallsAndSinks) {
  struct Case {
    float stallingSpeed;
    float speed;
    float percent;
    float sunk;
  };
  Board();
  // A stalling speed of 0 or less means the plane never stalls.
  for (const Case c : {Case{18.0f, 9.0f, 0.5f, 9.0f * kTick}, Case{0.0f, 9.0f, 0.0f, 0.0f},
                       Case{-5.0f, -10.0f, 0.0f, 0.0f}}) {
    SCOPED_TRACE(c.stallingSpeed);
    plane->stallingSpeed = c.stallingSpeed;
    // Fly zeroes the gravity multiplier and levels the plane, so a loss of height in the next
    // frame comes from the stall alone.
    Fly(80.0f, c.speed);
    Wait(kViewFrame);
    EXPECT_NEAR(plane->stallingPercent, c.percent, 0.01f);
    EXPECT_NEAR(80.0f - plane->transform()->position().y, c.sunk, 0.01f);
  }
}

TEST_F(Planes, TheExhaustShowsAbove10MetresASecond) {
  Board();
  Throttle(0.0f);
  engine::GameObject* exhaust = plane->planeEffects->engineExhaustPs.get();
  ASSERT_NE(exhaust, nullptr);
  for (const float speed : {9.0f, 11.0f}) {
    plane->currentSpeed = speed;
    Wait(kViewFrame);
    EXPECT_EQ(exhaust->activeSelf(), speed > 10.0f) << speed;
  }
  // The last speed set was 11, enough to show the exhaust, so it is leaving the plane that must
  // switch it off.
  ui->EnterExitCar();
  EXPECT_FALSE(exhaust->activeSelf()) << "parked, the exhaust is off";
}

TEST_F(Planes, TheBladeSpinsWithThePowerAndTheDiscTakesOverAboveHalf) {
  auto* propeller = plane->GetComponentInChildren<PlanePropeller>(true);
  ASSERT_NE(propeller, nullptr);
  Board();
  Throttle(0.4f);
  // The power eases toward the throttle. The long wait brings it within 0.001 of 0.4, so the spin
  // can be measured at a steady rate.
  Wait(12.0);
  ASSERT_NEAR(propeller->power, 0.4f, 1e-3f);
  const float before = propeller->lowrot;
  Wait(kViewFrame);
  // The angle wraps at 360, and DeltaAngle gives the short way round, so the turn in one frame
  // must stay under 180 degrees. At this power the rate is 0.45 × 8000 = 3600 degrees a second,
  // times the propeller's randomizer.
  const float spun = engine::Mathf::DeltaAngle(before, propeller->lowrot);
  EXPECT_NEAR(spun, 0.45f * 8000.0f * propeller->randomizer * kTick, 0.5f);
  EXPECT_TRUE(propeller->low->activeSelf());
  EXPECT_FALSE(propeller->high->activeSelf());
  Throttle(0.6f);
  Wait(3.0);
  EXPECT_FALSE(propeller->low->activeSelf());
  EXPECT_TRUE(propeller->high->activeSelf());
}

TEST_F(Planes, TheCameraTogglesBackToLockedAndEscapeLeavesTheFreeView) {
  engine::ScriptedInput& keys = engine::ScriptedInput::Install();
  Board();
  CameraControllerPlanes* cam = hub->planeCam.get();
  ASSERT_NE(cam, nullptr);
  ASSERT_FALSE(cam->freeCamera);
  keys.TapKey(engine::KeyCode::G);
  Wait(3 * kViewFrame);
  EXPECT_TRUE(cam->freeCamera);
  keys.TapKey(engine::KeyCode::G);
  Wait(3 * kViewFrame);
  EXPECT_FALSE(cam->freeCamera);
  // The third tap opens the free view again, so that Escape has something to leave.
  keys.TapKey(engine::KeyCode::G);
  Wait(3 * kViewFrame);
  ASSERT_TRUE(cam->freeCamera);
  keys.TapKey(engine::KeyCode::Escape);
  Wait(3 * kViewFrame);
  EXPECT_FALSE(cam->freeCamera);

  // Put away, the plane camera stops being what the camera shake shakes.
  engine::CameraShake* shake = engine::CameraShake::Instance();
  ASSERT_NE(shake, nullptr);
  // The shake is pointed at this camera by hand, so the null check after leaving shows that the
  // exit cleared it.
  shake->camToShake = cam->cameraRig->GetChild(0);
  ui->EnterExitCar();
  EXPECT_EQ(shake->camToShake.get(), nullptr);
}

TEST_F(Planes, ABustedPilotsCameraRollsAside) {
  Board();
  CameraControllerPlanes* cam = hub->planeCam.get();
  ASSERT_NE(cam, nullptr);
  Wait(0.5);
  hub->busted = true;
  // The roll eases toward 10 degrees, and ten seconds leave it within the tolerance.
  Wait(10.0);
  EXPECT_NEAR(cam->cameraRig->localEulerAngles().z, 10.0f, 0.1f);
  hub->busted = false;
}

TEST_F(Planes, OnePressOneChainAndAnUnarmedPlaneFiresNothing) {
  Board();
  const auto fired = [this] { return static_cast<int>(hub->planeRockets.size()); };
  ui->ShootFromPlane(true);
  ui->ShootFromPlane(true);  // a second press takes over the chain
  // Each press fires at once, which makes 2. After 0.41 s one chain adds a single rocket for 3,
  // where two chains running side by side would make 4.
  EXPECT_EQ(fired(), 2);
  Wait(0.41);
  EXPECT_EQ(fired(), 3) << "one chain, not two";
  ui->ShootFromPlane(false);
  Wait(1.0);
  EXPECT_EQ(fired(), 3);
  ui->EnterExitCar();

  engine::GameObject* unarmed = engine::GameObject::Find("PlaneUnarmed");
  ASSERT_NE(unarmed, nullptr);
  auto* bare = unarmed->GetComponent<AviroControls>();
  bare->ShootRocket();
  EXPECT_FALSE(bare->IsInvoking("ShootRocket"));
  EXPECT_EQ(fired(), 3);

  // An empty pool slot is passed over; the chain goes on.
  hub->planeRocket.clear();
  // With both lists empty there is no rocket to launch, yet the next shot must still be scheduled.
  // It is cancelled by hand below because no button release follows.
  hub->planeRockets.clear();
  plane->ShootRocket();
  EXPECT_TRUE(plane->IsInvoking("ShootRocket"));
  plane->CancelInvoke("ShootRocket");
}

TEST_F(Planes, ZeroLimitsAndEqualSpeedsGiveFiniteParts) {
  Board();
  // Fly sets the current rotations to zero too, so a ratio of current to limit would be 0/0. The
  // surfaces must then stay at their neutral rotation.
  plane->maxElevatorRotation = plane->maxAileronRotation = plane->maxRudderRotation = 0.0f;
  plane->maxSpeed = plane->topSpeed;
  Fly(80.0f, plane->topSpeed + 5.0f);
  auto* trails = plane->GetComponentInChildren<PlaneTrails>(true);
  ASSERT_NE(trails, nullptr);
  trails->planeMovement->maxSpeed = 0.0f;
  h.ClearLog();
  Wait(0.2);
  EXPECT_EQ(h.LogCount("refused"), 0) << "no surface turned by a 0/0";
  EXPECT_LT(plane->maxSpeedPercent, 0.01f) << "no headroom above cruising: nothing to stiffen";
  EXPECT_TRUE(std::isfinite(plane->currentSpeed));
  auto* flaps = plane->GetComponent<PlaneFlaps>();
  for (const engine::Transform* part : {flaps->elevator.get(), flaps->rudder.get(), flaps->aileronL.get()}) {
    EXPECT_EQ(part->localRotation(), Quaternion::identity());
  }
  EXPECT_EQ(trails->trail1->startWidth, 0.0f);

  auto* flicker = plane->GetComponentInChildren<PropellerAnimation>(true);
  ASSERT_NE(flicker, nullptr);
  flicker->gameObject()->SetActive(true);  // its first frame takes the renderer
  Wait(kViewFrame);
  engine::Renderer* disc = flicker->rend.get();
  ASSERT_NE(disc, nullptr);
  std::vector<engine::MaterialPtr> one{flicker->mats.front()};
  // The swap leaves a single material in the list and moves the full set into the local vector,
  // which keeps those materials alive while the renderer is checked.
  flicker->mats.swap(one);
  const engine::MaterialPtr shown = disc->sharedMaterial();
  flicker->Animate();  // one material: nothing to swap to
  flicker->Animate();
  EXPECT_EQ(disc->sharedMaterial(), shown);
}

TEST_F(Planes, WithoutAPlaneCameraNothingIsGround) {
  // Both ways to the camera are cut, the hub's pointer and the static instance. The ground mask
  // sits on that camera, so without it the plane counts as off the ground with a terrain height of
  // 0.
  hub->planeCam = nullptr;
  if (CameraControllerPlanes* cam = CameraControllerPlanes::instance()) engine::Destroy(cam->gameObject());
  Wait(kViewFrame);
  EXPECT_FALSE(plane->grounded);
  EXPECT_EQ(plane->currentTerrainY, 0.0f);
}

TEST(PlaneAlone, WithoutTheCityThePlaneSkipsPoolsSlidersAndThePlayer) {
  engine::testing::Harness h;
  engine::GameObject* root = engine::GameObject::Create("Plane");
  root->AddComponent<engine::Rigidbody>();
  auto* p = root->AddComponent<AviroControls>();
  // The mount gives the plane a place to fire from, so ShootRocket has to cope with the lack of a
  // rocket pool and not merely with being unarmed.
  p->missilePos.emplace_back(engine::GameObject::Create("Mount", root->transform())->transform());
  h.StepSeconds(2.5, kViewFrame);
  p->ActivatePlane(true);
  p->ShootRocket();
  p->TakeDamage(150);
  EXPECT_TRUE(p->crashed);
  // Runs on after the crash, so that whatever the shot or the wreck put off until later also
  // happens without a city.
  h.StepSeconds(1.0, kViewFrame);
}

TEST(PlanePad, AFingerThatBeginsOnThePadHoldsItAndGivesAVectorFromItsCentre) {
  MobileInputPlanes pad(0.1f, 0.5f, 0.3f, 1.0f, nullptr, nullptr);
  const engine::Vector2 screen(1000.0f, 1000.0f);
  // The pad is (100, 500) to (400, 800) from the top; touches count from the bottom.
  engine::Touch finger;
  finger.fingerId = 3;
  finger.phase = engine::TouchPhase::Began;
  finger.position = engine::Vector2(100.0f, 900.0f);  // outside
  pad.UpdatePad(screen, {finger});
  EXPECT_FALSE(pad.moving());
  // Counted from the top this is y = 1000 - 350 = 650, so the point is (250, 650), the middle of
  // the pad. The phase is still Began, as the finger must start on the pad to hold it.
  finger.position = engine::Vector2(250.0f, 350.0f);  // the centre
  pad.UpdatePad(screen, {finger});
  ASSERT_TRUE(pad.moving());
  EXPECT_EQ(pad.fingerId(), 3);
  // The point passed here counts from the top, unlike a touch. It lies 150 to the right of the
  // centre, exactly half the pad's width, so x is 1 and y is 0.
  const engine::Vector2 v = pad.PadVector(engine::Vector2(400.0f, 650.0f));
  EXPECT_NEAR(v.x, 1.0f, 1e-5f);
  EXPECT_NEAR(v.y, 0.0f, 1e-5f);
  finger.phase = engine::TouchPhase::Moved;
  finger.position = engine::Vector2(900.0f, 100.0f);  // slid off
  pad.UpdatePad(screen, {finger});
  EXPECT_FALSE(pad.moving());
  EXPECT_EQ(pad.PadVector(engine::Vector2(400.0f, 650.0f)), engine::Vector2::zero());
}

}  // namespace
}  // namespace game

namespace game {
namespace {

/// A crude autopilot for the scripted flight: bang-bang on the stick toward a wanted rate.
struct Pilot {
  AviroControls* plane;

  static void Axis(const char* axis, float value) { engine::InputModule::Current().virtualInput().SetAxis(axis, value); }
  // The model's nose points along minus forward, so pitch and bearing are taken from this vector
  // and not from the transform's angles.
  engine::Vector3 Nose() const { return -plane->transform()->forward(); }
  float Pitch() const { return engine::Mathf::Asin(Nose().y) * engine::Mathf::Rad2Deg; }
  // Turns an angle of 0 to 360 into a signed one: 350 becomes -10, so a small roll to either side
  // stays near zero.
  float Roll() const { return engine::Mathf::DeltaAngle(0.0f, plane->transform()->localEulerAngles().z); }
  float Bearing() const { return engine::Mathf::Atan2(Nose().x, Nose().z) * engine::Mathf::Rad2Deg; }

  // Full stick one way or the other, with a band of 2 around the wanted rate where it is let go.
  // For a wanted 10, a rate of 7 gives 1, 9 gives 0 and 13 gives -1. Full deflection also clears
  // the aileron's dead zone.
  static float Toward(float rate, float wanted) { return rate < wanted - 2.0f ? 1.0f : rate > wanted + 2.0f ? -1.0f : 0.0f; }
  /// Stick and rudder for one frame: hold `pitch` and `roll`, turn toward `point` on the ground.
  void Fly(float pitch, float roll, engine::Vector3 point) const {
    // The wanted rate is twice the error, capped at 20. Being 5 degrees short asks for 10 degrees
    // a second, and 12 short asks for 20 and not 24, so the nose slows as it nears its target.
    const float pitchRate = engine::Mathf::Clamp((pitch - Pitch()) * 2.0f, -20.0f, 20.0f);
    Axis("Vertical", -Toward(plane->currentElevatorRotation, pitchRate));  // pulling is negative
    const float rollRate = engine::Mathf::Clamp((roll - Roll()) * 2.0f, -40.0f, 40.0f);
    Axis("Horizontal", Toward(plane->currentAileronRotation, rollRate));
    const engine::Vector3 to = point - plane->transform()->position();
    const float err = engine::Mathf::DeltaAngle(Bearing(), engine::Mathf::Atan2(to.x, to.z) * engine::Mathf::Rad2Deg);
    // Unlike the stick, the rudder is proportional: 15 degrees off course or more gives full
    // rudder, 7.5 gives half. Only x and z of the point count, so its height is irrelevant.
    Axis("Rudder", engine::Mathf::Clamp(err / 15.0f, -1.0f, 1.0f));
  }
};

TEST_F(Planes, AScriptedPlayerFliesFromDowntownAndLandsOnTheHighway) {
  engine::ScriptedInput& keys = engine::ScriptedInput::Install();
  // Boarding: the player walks up to the door and presses drive.
  player->transform()->SetPosition(plane->doorTrigger->transform()->position());
  Wait(0.3);
  ASSERT_EQ(hub->planeToDrive.get(), plane->transform());
  ui->EnterExitCar();
  ASSERT_TRUE(plane->active);

  SetAxis("Throttle", 1.0f);
  Wait(2.2);
  SetAxis("Throttle", 0.0f);
  EXPECT_NEAR(ui->planeSpeed->value(), 1.0f, 1e-4f) << "R moves the throttle slider";
  // The frame limit ends the loop even if the plane never reaches its speed, and the assertions
  // after it then report the failure.
  for (int i = 0; i < 500 && plane->currentSpeed < plane->takeOffSpeed; ++i) Wait(kViewFrame);
  ASSERT_TRUE(plane->grounded) << "it rolls on the road until it is fast enough";
  SetAxis("Vertical", -1.0f);
  for (int i = 0; i < 50 && plane->grounded; ++i) Wait(kViewFrame);
  ASSERT_TRUE(h.Logged("Take off!"));

  Pilot pilot{plane};
  int frame = 0;
  bool banked = false;
  // Stays at -1 until the first shot, then holds the number of rockets there were before it, so
  // the same variable marks the phase and gives the count to compare with at the end.
  int fired = -1;
  // Climb east along the road, bank right onto a heading for the highway, fire, then down.
  for (; frame < 6000 && !(plane->grounded && h.Logged("Landed!")); ++frame) {
    const Vector3 at = plane->transform()->position();
    // The height of the wheels and not of the plane's origin, so it is about 0 when the gear
    // touches the ground.
    const float overGround = at.y - plane->GearHeight() - plane->currentTerrainY;
    if (at.x < -90.0f && !banked) {
      // Climbs at 12 degrees up to 40 m and then holds level. The aim point moves along with the
      // plane, which keeps the heading on +x.
      pilot.Fly(overGround < 40.0f ? 12.0f : 0.0f, 0.0f, at + Vector3(100, 0, 0));
    } else if (!banked) {
      pilot.Fly(0.0f, 35.0f, at + Vector3(100, 0, 0));
      // The wanted bank is 35, but 30 is enough to move on, so the phase doesn't depend on the
      // roll settling exactly.
      if (pilot.Roll() > 30.0f) banked = true;
    } else if (at.z > -640.0f) {
      // The aim point stays on the line x = 40, 200 m further toward -z, so the plane closes in on
      // that line gradually and then follows it.
      pilot.Fly(overGround < 40.0f ? 5.0f : 0.0f, 0.0f, Vector3(40.0f, 0.0f, at.z - 200.0f));
      // Waits until the wings are nearly level again after the bank before pressing the trigger.
      if (fired < 0 && std::fabs(pilot.Roll()) < 5.0f) {
        fired = static_cast<int>(hub->planeRockets.size());
        ui->ShootFromPlane(true);
      } else if (fired >= 0 && frame % 50 == 0) {
        ui->ShootFromPlane(false);
      }
    } else {
      if (ui->planeSpeed->value() > 0.55f) SetAxis("Throttle", -1.0f); else SetAxis("Throttle", 0.0f);
      // Descends at 5 degrees and flattens to 1 for the last 3 m, because a touchdown that sinks
      // too far in one frame counts as a crash.
      pilot.Fly(overGround < 3.0f ? -1.0f : -5.0f, 0.0f, Vector3(40.0f, 0.0f, at.z - 200.0f));
    }
    Wait(kViewFrame);
    ASSERT_FALSE(plane->crashed) << "at " << at.ToString();
  }
  ui->ShootFromPlane(false);
  ASSERT_TRUE(plane->grounded && h.Logged("Landed!")) << plane->transform()->position().ToString();
  EXPECT_GT(static_cast<int>(hub->planeRockets.size()), fired) << "it fired";
  const Vector3 down = plane->transform()->position();
  EXPECT_NEAR(down.x, 40.0f, 12.0f) << "on the highway";
  EXPECT_LT(down.z, -800.0f);

  for (const char* axis : {"Vertical", "Horizontal", "Rudder"}) SetAxis(axis, 0.0f);
  // The axis moves the slider, so it is held down long enough to bring the throttle to zero. The
  // plane then rolls out until it is slow enough to leave.
  SetAxis("Throttle", -1.0f);
  Wait(2.5);
  SetAxis("Throttle", 0.0f);
  for (int i = 0; i < 1500 && plane->currentSpeed > 0.5f; ++i) Wait(kViewFrame);
  ASSERT_LT(plane->currentSpeed, 0.5f);
  const engine::Transform* t = plane->transform();
  // The expected exit spot, 2 m from the plane along its negative right axis. It is taken before
  // the key is pressed, and height is left out of the comparison.
  const Vector3 left = t->position() - t->right() * 2.0f;
  const float yaw = t->eulerAngles().y;
  keys.TapKey(engine::KeyCode::F);
  Wait(3 * kViewFrame);
  EXPECT_FALSE(hub->InTheCar);
  const Vector3 feet = player->transform()->position();
  EXPECT_LT(engine::Vector2::Distance({feet.x, feet.z}, {left.x, left.z}), 0.3f);
  // Half a turn from the transform's yaw is the way the nose points, so the player must step out
  // facing along the flight direction.
  EXPECT_NEAR(engine::Mathf::DeltaAngle(player->transform()->eulerAngles().y, yaw - 180.0f), 0.0f, 1.0f);
}

}  // namespace
}  // namespace game
