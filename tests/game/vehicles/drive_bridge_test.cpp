// The pieces between the player and a car: the bike hop, the engine-sound link switching
// the sound off and on and letting the revs fall, body variants and the guards on scene
// data a vehicle may lack.

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "engine/audio/engine_sound.h"
#include "engine/render/mesh_filter.h"
#include "game/vehicles/car_randomizer.h"
#include "game/vehicles/engine_sound_link.h"
#include "game/vehicles/mesh_randomizer.h"
#include "game/vehicles/mobile_input_get.h"
#include "tests/game/vehicles/vehicle_rig.h"

namespace game::testing {
namespace {

using engine::Vector3;
namespace templates = vehicle_templates;

// Checks the parts that connect a vehicle to its sound, looks, rider and hop. SoundOf looks for
// the EngineSound child and gives null when there is none, so callers that keep the pointer assert
// it first. The state under test is written straight into the motor, the vehicle or the bridge,
// then in most tests the rig steps and the effect is read from the sound, the mesh or the
// velocity. Bare objects built by hand take the place of vehicles that lack a part.
engine::EngineSound* SoundOf(const VehicleParent& car) {
  engine::Transform* t = car.transform()->Find("EngineSound");
  return t != nullptr ? t->gameObject()->GetComponent<engine::EngineSound>() : nullptr;
}

TEST(DriveBridge, ABikeHopsOnlyWithItsBackWheelOnTheGround) {
  struct Case {
    const char* what;
    float height;
    bool hops;
  };
  for (const Case& c : {Case{"on the road", 0.0f, true}, Case{"in the air", 6.0f, false}}) {
    SCOPED_TRACE(c.what);
    VehicleRig rig;
    VehicleParent* bike = rig.Spawn(templates::kBike, {0, 0.8f, 0});
    ASSERT_NE(bike, nullptr);
    auto* bridge = bike->GetComponent<MobileInputGet>();
    bridge->backWheel = bike->wheels.back();
    // Three steps later a bike lifted to six metres is still well off the ground, so its wheel
    // reads as not grounded when the hop is asked for.
    if (c.height > 1.0f) bike->transform()->SetPosition(Vector3(0, c.height, 0));
    bike->rb->SetVelocity(Vector3(0, 0, 10));
    rig.Steps(3);
    const Vector3 before = bike->rb->velocity();
    EXPECT_EQ(bridge->backWheel->grounded, c.hops) << bike->transform()->position().y;
    bridge->Jump();
    rig.Steps(1);
    const float rise = bike->rb->velocity().y - before.y;
    // An impulse of 400 up on a 200 kg bike: 2 m/s more, less a step of gravity.
    if (c.hops) {
      EXPECT_NEAR(rise, 2.0f, 0.4f);
      // The expected value allows for a forward push as large as the speed itself: 10 on 200 kg
      // adds 0.05 m/s, so 10 becomes 10.05, well inside the 0.5 margin.
      EXPECT_NEAR(bike->rb->velocity().z, before.z * (1.0f + 1.0f / 200.0f), 0.5f) << "the forward speed is kept";
    } else {
      EXPECT_LT(rise, 0.0f) << "only gravity";
    }
  }
}

TEST(EngineSoundLink, TheSoundStopsWithTheEngineAndComesBackWithIgnition) {
  VehicleRig rig;
  VehicleParent* car = rig.Spawn(templates::kSedan, {0, 0.8f, 0});
  ASSERT_NE(car, nullptr);
  engine::EngineSound* sound = SoundOf(*car);
  ASSERT_NE(sound, nullptr);
  Motor* motor = car->engine.get();
  ASSERT_NE(motor, nullptr);
  EXPECT_EQ(motor->snd.get(), nullptr) << "the engine's own source gave way to the link's sound";
  // The steps run in order on one car. Health and ignition are each taken away alone, and the last
  // step shows that the silence isn't final.
  struct Step {
    const char* what;
    bool ignition;
    float health;
    bool sounding;
  };
  for (const Step& s : {Step{"running", true, 1.0f, true}, Step{"dead engine", true, 0.0f, false},
                        Step{"ignition off", false, 1.0f, false}, Step{"ignition back", true, 1.0f, true}}) {
    SCOPED_TRACE(s.what);
    motor->ignition = s.ignition;
    motor->health = s.health;
    rig.Steps(3);
    EXPECT_EQ(sound->enabled(), s.sounding);
    EXPECT_EQ(sound->idleSource->isPlaying(), s.sounding);
    EXPECT_TRUE(sound->gameObject()->activeSelf()) << "the link stays awake to bring the sound back";
  }
}

TEST(EngineSoundLink, LetGoAt5000RpmAnd36KmhTheRevsFall13Point6AFrameTo900) {
  VehicleRig rig;
  VehicleParent* car = rig.Spawn(templates::kSedan, {0, 0.8f, 0});
  ASSERT_NE(car, nullptr);
  engine::EngineSound* sound = SoundOf(*car);
  ASSERT_NE(sound, nullptr);
  // The link reads the vehicle's summary; hold it at 10 m/s with the throttle off.
  car->SetEnabled(false);
  car->accelInput = 0.0f;
  car->velMag = 10.0f;
  sound->engineCurrentRPM = 5000.0f;
  float last = 5000.0f;
  int frames = 0;
  while (last > 900.0f && frames < 1000) {
    rig.Steps(1);
    EXPECT_NEAR(last - sound->engineCurrentRPM, 13.6f, 0.01f);
    last = sound->engineCurrentRPM;
    ++frames;
  }
  // 4100 / 13.6 is about 301.5: after 301 frames the revs are 906.4, still above 900, and frame
  // 302 takes them to 892.8, where they stay.
  EXPECT_EQ(frames, 302);
  rig.Steps(5);
  EXPECT_FLOAT_EQ(sound->engineCurrentRPM, last) << "it idles once at or below 900";
}

TEST(EngineSoundLink, ZeroTuningAndAMissingEngineLeaveTheRevsFinite) {
  VehicleRig rig;
  VehicleParent* car = rig.Spawn(templates::kSedan, {0, 0.8f, 0});
  ASSERT_NE(car, nullptr);
  auto* gas = VehicleRig::Engine(*car);
  // Zeros in values that a rev calculation may divide by; with shifting set, the zero shiftDelay
  // comes into play as well. The revs must come out neither infinite nor NaN.
  gas->maxRPM = 0.0f;
  gas->maxPitch = 0.0f;
  VehicleRig::Gearbox(*car)->shiftDelay = 0.0f;
  gas->shifting = true;
  for (int i = 0; i < 20; ++i) {
    car->SetAccel(1.0f);
    rig.Steps(1);
  }
  EXPECT_TRUE(std::isfinite(SoundOf(*car)->engineCurrentRPM));

  // A link on a root with no engine object logs it and does nothing.
  engine::GameObject* bare = engine::GameObject::Create("Cart");
  engine::GameObject* box = engine::GameObject::Create("EngineSound", bare->transform());
  auto* orphan = box->AddComponent<engine::EngineSound>();
  box->AddComponent<EngineSoundLink>();
  // Cleared after the link is added, so the message looked for has to come from the steps that
  // follow.
  rig.h.ClearLog();
  rig.Steps(3);
  EXPECT_TRUE(rig.h.Logged("EngineSoundLink: Cart has no engine object"));
  EXPECT_EQ(orphan->engineCurrentRPM, 0.0f);
}

TEST(BodyVariants, APartShowsTheVehiclesVariantAndKeepsItsMeshForAVariantItLacks) {
  struct Case {
    int32_t id;
    engine::PrimitiveType expected;
  };
  for (const Case& c : {Case{0, engine::PrimitiveType::Cube}, Case{1, engine::PrimitiveType::Cylinder},
                        Case{7, engine::PrimitiveType::Cube}, Case{-1, engine::PrimitiveType::Cube}}) {
    SCOPED_TRACE(c.id);
    VehicleRig rig;
    // The car is made directly because the body id has to be in place before the first step, in
    // which the part picks its mesh.
    engine::GameObject* car = engine::Instantiate(templates::kSedan, {0, 0.8f, 0}, engine::Quaternion::identity());
    auto* vp = car->GetComponent<VehicleParent>();
    EXPECT_EQ(vp->numOfMeshes, 2);
    vp->myMeshId = c.id;
    auto* filter = car->transform()->Find("Spoiler")->gameObject()->GetComponent<engine::MeshFilter>();
    // Kept for ids 7 and -1, which lie outside the vehicle's two meshes: the part must keep what
    // it had rather than index past the list.
    const auto original = filter->sharedMesh;
    rig.Steps(1);
    const auto* randomizer = filter->GetComponent<MeshRandomizer>();
    if (c.id == 1) {
      EXPECT_EQ(filter->sharedMesh, randomizer->meshes[1]);
    } else if (c.id == 0) {
      EXPECT_EQ(filter->sharedMesh, randomizer->meshes[0]);
    } else {
      EXPECT_EQ(filter->sharedMesh, original);
    }
  }

  // Door lists shorter than the bodies give no door for a body past them.
  VehicleRig rig;
  engine::GameObject* shell = engine::GameObject::Create("Shell");
  auto* pick = shell->AddComponent<CarRandomizer>();
  for (int i = 0; i < 3; ++i) {
    pick->meshes.bodies.emplace_back(
        engine::GameObject::Create("Body" + std::to_string(i), shell->transform())->AddComponent<engine::MeshFilter>());
  }
  // One left door and no right ones for three bodies, so bodies 1 and 2 have no entry to take.
  pick->meshes.leftDoors = {pick->meshes.bodies[0]};
  // Clearing carBody makes each round a new pick. Twenty rounds give different bodies a chance to
  // come up, and the door check holds for whichever did.
  for (int i = 0; i < 20; ++i) {
    pick->carBody = nullptr;
    pick->Start();
    ASSERT_NE(pick->carBody.get(), nullptr);
    EXPECT_EQ(pick->leftDoor.get() != nullptr, pick->carBody.get() == pick->meshes.bodies[0].get());
    EXPECT_EQ(pick->rightdoor.get(), nullptr);
  }
}

TEST(DriveBridge, ASegwayRiderWithNoParkedSegwayIsShownAndHiddenAlone) {
  VehicleRig rig;
  engine::GameObject* chair = engine::GameObject::Create("Chair");
  auto* bridge = chair->AddComponent<MobileInputGet>();
  engine::GameObject* seat = engine::GameObject::Create("Seat", chair->transform());
  engine::GameObject* rider = engine::GameObject::Create(MobileInputGet::kSegwayDriver, seat->transform());
  bridge->man = rider;
  // The seat has no child but the rider, so a search for the segway there must not settle on him
  // and hide him.
  bridge->ShowDriver(true);
  EXPECT_TRUE(rider->activeSelf()) << "the rider is not taken for its own segway";
  bridge->ResetDriveInput();
  bridge->ShowDriver(false);
  EXPECT_FALSE(rider->activeSelf());

  // With the segway beside it, the segway hides while ridden and comes back on leaving.
  engine::GameObject* parked = engine::GameObject::Create("Segway", seat->transform());
  parked->transform()->SetSiblingIndex(0);
  bridge->ShowDriver(true);
  EXPECT_FALSE(parked->activeSelf());
  // It is ResetDriveInput that brings the segway back here, with no ShowDriver(false) before the
  // check.
  bridge->ResetDriveInput();
  EXPECT_TRUE(parked->activeSelf());
}

}  // namespace
}  // namespace game::testing
