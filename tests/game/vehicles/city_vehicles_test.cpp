// The vehicles in the booted city: the parked cars on the road by the spawn, a sedan
// driven through its setters, cars hitting the player, the bike throw, trees and
// fences, the destination, boost with the cheat, the rocket car, the tyres' looks and
// smoke, the keys on the car controls, and the time factors.

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "engine/core/time.h"
#include "engine/input/scripted_input.h"
#include "engine/physics/box_collider.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/particle_system.h"
#include "game/city/ai_manager.h"
#include "game/city/follow_ai.h"
#include "game/core/progress_manager.h"
#include "game/fx/fx_manager.h"
#include "game/fx/time_control.h"
#include "game/scenes/vehicle_templates.h"
#include "game/vehicles/gas_motor.h"
#include "game/vehicles/gearbox_transmission.h"
#include "game/vehicles/global_control.h"
#include "game/vehicles/mobile_input.h"
#include "game/vehicles/mobile_input_get.h"
#include "game/vehicles/suspension.h"
#include "game/vehicles/time_master.h"
#include "game/vehicles/vehicle_parent.h"
#include "game/vehicles/wheel.h"
#include "game/weapons/rocket.h"
#include "engine/core/engine.h"
#include "engine/core/scene.h"
#include "tests/game/weapons/city_view.h"

namespace game::testing {
namespace {

using engine::Vector3;
namespace templates = vehicle_templates;

// Puts a vehicle in a booted city into one exact situation, lets it run for a counted number of
// 0.02 s steps and reads the outcome from the car, the hub, the UI or the player. Spawn and Block
// build the scene, and Drive writes the hub's fields directly instead of going through the door.
// The crash tests give the rigid body its speed outright rather than driving up to it, so the
// distance covered is speed times steps times 0.02. Cases that leave marks, such as a hurt player
// or burnt boost, get a City of their own.
constexpr double kTick = 0.02;

/// The city with its first chunks in and the parked cars down on the road.
struct City : CityView {
  City() {
    Wait(2.0);
    KeepOn();
  }

  /// The cars here are driven by the tests, not the player: none is culled behind him.
  static void KeepOn() {
    // Looks at the scene's root objects only, so it has to run again after a vehicle is added,
    // which is why Spawn calls it before the settling wait.
    for (engine::GameObject* root : engine::Engine::Current().activeScene()->GetRootGameObjects()) {
      if (VehicleParent* vp = root->GetComponent<VehicleParent>()) vp->PauseCulling();
    }
  }

  /// A fresh vehicle on the road east of the spawn, facing +x, settled.
  VehicleParent* Spawn(const char* vehicle, Vector3 at = {60, 0.85f, -3}, float yaw = 90.0f) {
    engine::GameObject* object = engine::Instantiate(vehicle, at, engine::Quaternion::Euler(0, yaw, 0));
    KeepOn();
    Wait(1.5);
    return object != nullptr ? object->GetComponent<VehicleParent>() : nullptr;
  }
  void Steps(int n) { h.Step(n, kTick); }
  /// A static box, a trigger when asked.
  engine::GameObject* Block(const std::string& name, Vector3 centre, Vector3 size, bool trigger = false) {
    engine::GameObject* box = engine::GameObject::Create(name);
    box->transform()->SetPosition(centre);
    box->transform()->SetLocalScale(size);
    box->AddComponent<engine::BoxCollider>()->SetIsTrigger(trigger);
    return box;
  }
  /// Makes `vehicle` the one the player drives.
  void Drive(VehicleParent& vehicle) {
    // Writes the two hub fields that mark a car as driven and leaves the UI as it is, so a test
    // that needs the car controls on screen switches them itself.
    hub->carToDrive = vehicle.GetComponent<MobileInputGet>();
    hub->InTheCar = true;
  }
};

TEST(CityVehicles, TheParkedVehiclesStandOnTheirWheelsOnTheRoad) {
  City city;
  ASSERT_TRUE(city.Ready());
  for (const char* name : {templates::kSedan, templates::kRocketCar, templates::kTruck, templates::kBike}) {
    SCOPED_TRACE(name);
    engine::GameObject* object = engine::GameObject::Find(name);
    ASSERT_NE(object, nullptr);
    const auto* vp = object->GetComponent<VehicleParent>();
    EXPECT_FALSE(vp->rb->isKinematic()) << "released once the ground came";
    EXPECT_EQ(vp->groundedWheels, static_cast<int32_t>(vp->wheels.size()));
    // The std::string makes this compare text, not pointers. The bike may lean to about 25 degrees
    // (0.9); the others must be within about 8 degrees of upright (0.99).
    EXPECT_GT(vp->upDot, name == std::string(templates::kBike) ? 0.9f : 0.99f);
    EXPECT_LT(vp->velMag, 0.2f);
    const Vector3 at = object->transform()->position();
    EXPECT_LT(std::fabs(at.x), 6.0f) << "on the north-south road";
    for (const auto& w : vp->wheels) {
      const engine::Collider* under = w->contactPoint.col.get();
      ASSERT_NE(under, nullptr);
      // On the road (at the crossing the east-west road lies there too).
      const std::string road = under->gameObject()->name;
      EXPECT_TRUE(road == "RoadZ" || road == "RoadX") << road;
      EXPECT_EQ(w->contactPoint.surfaceType, 0);
    }
  }
}

TEST(CityVehicles, ASedanDrivenByItsSettersAcceleratesShiftsUpBrakesToAStopAndTurns) {
  City city;
  VehicleParent* car = city.Spawn(templates::kSedan);
  ASSERT_NE(car, nullptr);
  GearboxTransmission* box = car->transform()->Find("Transmission")->gameObject()->GetComponent<GearboxTransmission>();
  // Index of the first gear seen with a positive ratio, so the check doesn't depend on how many
  // reverse or neutral entries come before it. If that were 2, the car would have to reach 4.
  int firstForward = -1;
  for (int i = 0; i < 200; ++i) {
    car->SetAccel(1.0f);
    car->SetBrake(0.0f);
    city.Steps(1);
    if (firstForward < 0 && box->curGearRatio > 0.0f) firstForward = box->currentGear;
  }
  EXPECT_GT(car->localVelocity.z, 10.0f);
  EXPECT_GE(box->currentGear, firstForward + 2) << "shifted up";

  bool stopped = false;
  for (int i = 0; i < 250 && !stopped; ++i) {
    car->SetAccel(0.0f);
    car->SetBrake(1.0f);
    city.Steps(1);
    stopped = std::fabs(car->localVelocity.z) < 0.3f;
  }
  EXPECT_TRUE(stopped);
  car->SetBrake(0.0f);

  const float heading = car->transform()->eulerAngles().y;
  for (int i = 0; i < 150; ++i) {
    car->SetAccel(0.5f);
    car->SetSteer(1.0f);
    city.Steps(1);
  }
  const float turned = engine::Mathf::DeltaAngle(heading, car->transform()->eulerAngles().y);
  EXPECT_GT(turned, 45.0f) << "to the right";
  EXPECT_GT(car->upDot, 0.95f);
}

TEST(CityVehicles, ACarHurtsThePlayerByItsSpeed) {
  struct Case {
    const char* name;
    float speed;
    bool police;
    bool invulnerable;
    int damage;
  };
  // The first two rows fix the amount: 7.5 m/s costs 7, the fraction dropped, while 30 m/s costs
  // 25 and not 30. At 5.5 m/s an ordinary car does no harm, but a police car with its officer
  // takes 5.
  const Case cases[] = {
      {"7.5 m/s", 7.5f, false, false, 7},   {"30 m/s", 30.0f, false, false, 25},
      {"slow", 5.5f, false, false, 0},      {"police with its officer", 5.5f, true, false, 5},
      {"invulnerable", 30.0f, false, true, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    City city;
    engine::GameObject* object = engine::Instantiate(templates::kSedan, {50, 0.85f, -3}, engine::Quaternion::Euler(0, 90, 0));
    if (c.police) {
      auto* officer = object->AddComponent<FollowAI>();
      officer->popoNeck = engine::GameObject::Create("Neck", object->transform())->transform();
      object->GetComponent<VehicleParent>()->popoCar = true;
    }
    City::KeepOn();
    city.Wait(1.5);
    auto* car = object->GetComponent<VehicleParent>();
    AIManager::Instance()->hmm = c.invulnerable;
    PlayerController& player = *city.player;
    const int health = player.health;
    // Just ahead of the bumper.
    player.transform()->SetPosition(car->transform()->position() + car->transform()->forward() * 2.8f -
                                    Vector3(0, 0.6f, 0));
    city.Steps(1);
    car->rb->SetVelocity(car->transform()->forward() * c.speed);
    // Three steps are 0.06 s: at 5.5 m/s the car covers 0.33 m, so the player has to stand right
    // at the bumper for the slow cases to touch him at all.
    city.Steps(3);
    EXPECT_EQ(health - player.health, c.damage);
    EXPECT_EQ(player.PlayerRagdoll->gameObject()->activeSelf(), c.damage > 0);
  }
}

TEST(CityVehicles, ABikeRiderIsThrownOffAbove100MetresASecond) {
  // The bound is strict: at exactly 100 the rider keeps his seat, at 101 he is thrown.
  for (float speed : {100.0f, 101.0f}) {
    SCOPED_TRACE(speed);
    City city;
    VehicleParent* bike = city.Spawn(templates::kBike, {60, 0.8f, -3});
    city.Drive(*bike);
    city.h.ClearLog();
    bike->rb->SetVelocity(Vector3(speed, 0, 0));
    bike->rb->SetAngularVelocity(Vector3::zero());
    // A beam across the road above the wheels, just touching the bike's nose: the hit
    // comes in this very step, at the speed just set.
    city.Block("Beam", bike->transform()->position() + Vector3(1.3f, 0.4f, 0), {1.0f, 0.8f, 4.0f});
    city.Steps(1);
    // Thrown off: out of the saddle and into the ragdoll.
    EXPECT_EQ(city.hub->InTheCar, !(speed > 100.0f));
    EXPECT_EQ(city.player->PlayerRagdoll->gameObject()->activeSelf(), speed > 100.0f);
  }
}

TEST(CityVehicles, LightVehiclesBreakTreesOnlyFast) {
  struct Case {
    const char* name;
    const char* vehicle;
    int wheels;
    float mass;
    float speed;
    bool breaks;
  };
  // The rows with eight and five wheels break the tree at 5 m/s. With four wheels and 700 kg the
  // speed decides: 20 m/s isn't enough, 26 is.
  const Case cases[] = {
      {"8-wheel truck", templates::kTruck, 8, 3000.0f, 5.0f, true},
      {"5 wheels, 800 kg", templates::kTruck, 5, 800.0f, 5.0f, true},
      {"4 wheels, 700 kg, slow", templates::kSedan, 4, 700.0f, 20.0f, false},
      {"4 wheels, 700 kg, fast", templates::kSedan, 4, 700.0f, 26.0f, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    City city;
    VehicleParent* car = city.Spawn(c.vehicle);
    car->wheels.resize(static_cast<size_t>(c.wheels));
    car->rb->SetMass(c.mass);
    engine::GameObject* tree = engine::GameObject::Create("Tree");
    tree->tag = "Tree";
    const Vector3 ahead = car->transform()->position() + car->transform()->forward() * 4.0f;
    // The trigger sits on a child while the tag is on the parent, so the break has to be carried
    // from the part that was hit up to the whole tree.
    city.Block("Crown", ahead, {1, 3, 1}, true)->transform()->SetParent(tree->transform());
    car->rb->SetVelocity(car->transform()->forward() * c.speed);
    // The crown's near face is 3.5 m from the car's position. 25 steps at 5 m/s cover 2.5 m and 8
    // steps at 20 m/s cover 3.2 m; the car's own length in front of its position makes up the
    // rest.
    city.Steps(c.speed < 10.0f ? 25 : 8);
    EXPECT_EQ(!tree->activeSelf(), c.breaks);
    if (c.breaks) {
      ASSERT_FALSE(city.hub->fences.empty());
      // Trees go into the same list as fences, and the entry at its back is the one
      // EnableLastFence brings back.
      EXPECT_EQ(city.hub->fences.back().get(), tree);
      // It comes back a minute later.
      EXPECT_TRUE(city.hub->IsInvoking("EnableLastFence"));
      city.hub->EnableLastFence();
      EXPECT_TRUE(tree->activeSelf());
    }
  }
}

TEST(CityVehicles, AFenceBreaksWithACollisionSound) {
  City city;
  VehicleParent* car = city.Spawn(templates::kSedan);
  engine::GameObject* fence = city.Block("Fence", car->transform()->position() + Vector3(3, 0, 0), {0.3f, 2, 4}, true);
  fence->tag = "Fence";
  car->rb->SetVelocity(Vector3(6, 0, 0));
  city.Steps(10);
  EXPECT_FALSE(fence->activeSelf());
  // Counts the voices whose clip comes from the collision set; exactly one must be found, so one
  // broken fence means one sound.
  int collisions = 0;
  for (const auto& voice : car->crashSnd->voices()) {
    for (const auto& clip : city.audio->collisionHits) collisions += voice.clip == clip ? 1 : 0;
  }
  EXPECT_EQ(collisions, 1);
}

TEST(CityVehicles, TheDestinationMarkerGoesWhenTheDrivenCarArrives) {
  for (bool driven : {false, true}) {
    SCOPED_TRACE(driven ? "driven" : "parked");
    City city;
    VehicleParent* car = city.Spawn(templates::kSedan);
    if (driven) city.Drive(*car);
    city.hub->ActivateMarker(true);
    ASSERT_TRUE(city.hub->worldMarker->gameObject()->activeSelf());
    // The trigger is built round the standing car, so the overlap alone counts as arriving and no
    // driving is needed.
    engine::GameObject* finish = city.Block("Finish", car->transform()->position(), {6, 3, 6}, true);
    finish->tag = "Finish";
    city.Steps(2);
    EXPECT_EQ(city.hub->worldMarker->gameObject()->activeSelf(), !driven);
  }
}

TEST(CityVehicles, BoostIsNeverBurntWithUnlimitedBoost) {
  for (bool unlimited : {false, true}) {
    SCOPED_TRACE(unlimited ? "unlimited" : "limited");
    City city;
    VehicleParent* car = city.Spawn(templates::kSedan);
    city.hub->UnlimitedNos = unlimited;
    auto* motor = dynamic_cast<GasMotor*>(car->engine.get());
    // The 40 steps, 0.8 s, are enough to burn 0.7 away, and the limited case must end at exactly
    // zero with boosting off although boost was never released. Unlimited boost keeps the very
    // same value, hence the exact comparison.
    motor->boost = 0.7f;
    car->SetBoost(true);
    for (int i = 0; i < 40; ++i) {
      car->SetAccel(1.0f);
      city.Steps(1);
    }
    EXPECT_TRUE(unlimited ? motor->boosting : !motor->boosting);
    EXPECT_EQ(motor->boost, unlimited ? 0.7f : 0.0f);
  }
}

TEST(CityVehicles, TheRocketCarFiresFromAheadOfItselfAndTheButtonComesBack) {
  City city;
  VehicleParent* car = city.Spawn(templates::kRocketCar);
  city.ui->carShootBtn->SetActive(true);
  car->ShootRocket();
  EXPECT_FALSE(city.ui->carShootBtn->activeSelf());
  engine::GameObject* shot = engine::GameObject::Find("CarRocket(Clone)");
  ASSERT_NE(shot, nullptr);
  auto* rocket = shot->GetComponent<Rocket>();
  EXPECT_TRUE(rocket->DestroyOnCollision);
  EXPECT_EQ(rocket->rocketSpawn.get(), car->rocketSpawnPos.get());
  EXPECT_GT(Vector3::Dot(rocket->rig->velocity(), car->transform()->forward()), 20.0f) << "twice the launch speed";
  // DestroyOnCollision is set, so a rocket that touched its own car on the way out would be gone
  // by now.
  city.Steps(2);
  EXPECT_TRUE(shot->activeInHierarchy()) << "clear of the car's own triggers";
  city.Wait(1.6);
  EXPECT_TRUE(city.ui->carShootBtn->activeSelf());
}

TEST(CityVehicles, AtTheLowestQualityTyresDrawPlainAndDark) {
  for (int quality : {1, 3}) {
    SCOPED_TRACE(quality);
    City city;
    // The settings holder lives in the bootstrap scene, which this city skipped.
    engine::GameObject::Create("Progress")->AddComponent<ProgressManager>()->qualityLevel = quality;
    VehicleParent* car = city.Spawn(templates::kSedan);
    for (const auto& w : car->wheels) {
      const engine::MaterialPtr tyre = w->tire->gameObject()->GetComponent<engine::MeshRenderer>()->sharedMaterial();
      ASSERT_EQ(tyre, w->tireMat) << "the wheel's own copy";
      EXPECT_EQ(tyre->mainTexture() == FxManager::Instance()->black2x2, quality == 1);
    }
  }
}

TEST(CityVehicles, RearWheelsSmokeWhenTheySlideAndFrontWheelsHaveNone) {
  City city;
  VehicleParent* car = city.Spawn(templates::kSedan);
  for (size_t i = 0; i < car->wheels.size(); ++i) {
    SCOPED_TRACE(i);
    const bool rear = car->wheels[i]->transform()->parent()->localPosition().z < 0.0f;
    EXPECT_EQ(car->wheels[i]->GetComponentInChildren<engine::ParticleSystem>() != nullptr, rear);
  }
  // A burnout: the rear wheels spin on the road.
  for (int i = 0; i < 30; ++i) {
    car->SetAccel(1.0f);
    car->SetBrake(1.0f);
    city.Steps(1);
  }
  // Relies on the list order, front pair first; a front wheel here would have no smoke to find and
  // the assert would stop the test.
  for (size_t i = 2; i < 4; ++i) {
    const auto* smoke = car->wheels[i]->GetComponentInChildren<engine::ParticleSystem>();
    ASSERT_NE(smoke, nullptr);
    EXPECT_GT(smoke->emissionRate, 0.0f);
  }
}

TEST(CityVehicles, TheKeysPressTheCarControlsWhileTheyShow) {
  City city;
  engine::ScriptedInput& keys = engine::ScriptedInput::Install();
  auto* pedals = city.ui->GetComponent<MobileInput>();
  ASSERT_NE(pedals, nullptr);
  // Pressed while the on-foot controls are up and still held when the panels are swapped, so the
  // same keys go from ignored to acting.
  keys.PressKey(engine::KeyCode::W);
  keys.PressKey(engine::KeyCode::Space);
  city.Steps(10);
  EXPECT_EQ(pedals->accel, 0.0f) << "the on-foot controls show";
  city.ui->FPSControls->SetActive(false);
  city.ui->CarControls->SetActive(true);
  city.Steps(10);
  EXPECT_GT(pedals->accel, 0.5f);
  EXPECT_EQ(pedals->brake, 0.0f);
  EXPECT_EQ(pedals->ebrake, 1.0f);
  keys.ReleaseKey(engine::KeyCode::W);
  keys.ReleaseKey(engine::KeyCode::Space);
  keys.PressKey(engine::KeyCode::S);
  keys.PressKey(engine::KeyCode::D);
  keys.PressKey(engine::KeyCode::LeftShift);
  // The keys change over in one go: accel must be back at zero within these ten steps, while brake
  // and steer pass 0.5 in the same time.
  city.Steps(10);
  EXPECT_EQ(pedals->accel, 0.0f);
  EXPECT_GT(pedals->brake, 0.5f);
  EXPECT_GT(pedals->steer, 0.5f);
  EXPECT_TRUE(pedals->boost);
  keys.ReleaseKey(engine::KeyCode::S);
  keys.ReleaseKey(engine::KeyCode::D);
  keys.ReleaseKey(engine::KeyCode::LeftShift);
  city.Steps(30);
  EXPECT_EQ(pedals->brake, 0.0f);
  EXPECT_EQ(pedals->steer, 0.0f);
  EXPECT_FALSE(pedals->boost);
  // Left alone, the keys leave the controls to the touch buttons.
  pedals->SetAccel(0.8f);
  city.Steps(5);
  EXPECT_EQ(pedals->accel, 0.8f);
}

TEST(CityVehicles, BoostShownOnTheBarIsTheDrivenCars) {
  City city;
  VehicleParent* car = city.Spawn(templates::kSedan);
  city.Drive(*car);
  car->engine->boost = 0.4f;
  // The bar is read straight after this call with no step between, so the call itself has to
  // refresh it from the car the hub names.
  city.ui->GetComponent<MobileInput>()->SetBoost(true);
  EXPECT_FLOAT_EQ(city.ui->nosSlider->value(), 0.4f);
}

TEST(CityVehicles, TheLayersTimeFactorsStayAtTheNormalStepInSlowMotion) {
  City city;
  TimeMaster* master = city.hub->vehicleTimeMaster.get();
  ASSERT_NE(master, nullptr);
  // The two factors are each other's inverse, 2 * 0.5 = 1. Half speed cuts the fixed step from
  // 0.02 to 0.01 s, and a factor worked out from the live step would move with it; this one has to
  // stay at 2.
  EXPECT_FLOAT_EQ(TimeMaster::inverseFixedTimeFactor(), 2.0f);
  EXPECT_FLOAT_EQ(TimeMaster::fixedTimeFactor(), 0.5f);
  TimeControl::Instance()->Multiply(0.5f);
  // The mixer pitch follows the time scale, 0.5 at half speed and 1 again after SetNormal, and the
  // waits let it catch up.
  city.Wait(0.5);
  EXPECT_FLOAT_EQ(engine::Time::fixedDeltaTime(), 0.01f);
  EXPECT_FLOAT_EQ(TimeMaster::inverseFixedTimeFactor(), 2.0f);
  float pitch = 0.0f;
  ASSERT_TRUE(master->masterMixer->GetFloat("MasterPitch", pitch));
  EXPECT_FLOAT_EQ(pitch, 0.5f);
  TimeControl::Instance()->SetNormal();
  city.Wait(0.1);
  ASSERT_TRUE(master->masterMixer->GetFloat("MasterPitch", pitch));
  EXPECT_FLOAT_EQ(pitch, 1.0f);
  EXPECT_EQ(GlobalControl::WorldUpDir(), Vector3::up());
}

TEST(CityVehicles, CrashesThrowSparksExceptOffPeople) {
  for (bool person : {false, true}) {
    SCOPED_TRACE(person ? "into a person" : "into a wall");
    City city;
    VehicleParent* car = city.Spawn(templates::kSedan);
    engine::GameObject* wall = city.Block("Wall", car->transform()->position() + Vector3(4, 0.3f, 0), {0.5f, 2, 4});
    if (person) wall->tag = "NPC";
    engine::ParticleSystem* sparks = FxManager::Instance()->sparksPs.get();
    // The spark system is reached through the shared FxManager, so anything left from spawning is
    // cleared before the crash.
    sparks->Stop();
    sparks->Clear();
    car->rb->SetVelocity(Vector3(12, 0, 0));
    // 15 steps at 12 m/s would cover 3.6 m, and the wall's near face is 3.75 m from the car's
    // position, so the nose meets it well within the time.
    city.Steps(15);
    EXPECT_EQ(sparks->isPlaying() || sparks->particleCount() > 0, !person);
    int crashes = 0;
    for (const auto& voice : car->crashSnd->voices()) {
      for (const auto& clip : car->crashClips) crashes += voice.clip == clip ? 1 : 0;
    }
    EXPECT_GE(crashes, 1) << "the crash is heard either way";
  }
}

}  // namespace
}  // namespace game::testing
