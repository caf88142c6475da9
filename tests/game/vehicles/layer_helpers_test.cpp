// The small pieces of the vehicle physics: the lookups, the world's up, the time master
// on its own, the drive link, the tyre screech, a towed trailer, the taxi's body and the
// keyboard input.

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "engine/audio/audio_clip.h"
#include "engine/core/time.h"
#include "engine/input/scripted_input.h"
#include "engine/physics/configurable_joint.h"
#include "engine/physics/physics.h"
#include "game/city/crazy_taxi.h"
#include "game/core/game_manager.h"
#include "game/vehicles/basic_input.h"
#include "game/vehicles/f.h"
#include "game/vehicles/global_control.h"
#include "game/vehicles/ground_surface_master.h"
#include "game/vehicles/time_master.h"
#include "game/vehicles/tire_screech.h"
#include "tests/game/vehicles/vehicle_rig.h"

namespace game::testing {
namespace {

using engine::Vector3;

// Exercises single parts of the vehicle layer through their public fields and calls. Apart from
// the lookup of the largest magnitude, the tests build a local VehicleRig, add the component or
// manager under test, change its inputs or the engine's settings, step the rig so that the
// components react, and then read the results. What a component must find at its first update,
// such as a manager, a template or a flag on the car, is put in place before the rig is stepped.
TEST(F, MaxAbsTakesTheLargestMagnitudeAndTheFirstOfATie) {
  struct Case {
    std::vector<float> nums;
    float expected;
  };
  // The sign is kept, so 0.2, -0.7, 0.5 gives -0.7 and not 0.7. The last two cases hold a tie led
  // by a different sign, which tells "first wins" from "positive wins". An empty list gives 0.
  for (const Case& c : {Case{{}, 0.0f}, Case{{0.3f}, 0.3f}, Case{{0.2f, -0.7f, 0.5f}, -0.7f}, Case{{-2.0f, 2.0f}, -2.0f},
                        Case{{1.0f, -1.0f, 0.5f}, 1.0f}}) {
    EXPECT_EQ(F::MaxAbs(c.nums), c.expected);
  }
}

// All three levels carry a DriveForce, so the search from the leaf has two wrong answers to avoid:
// the leaf's own component and the nearest parent's.
TEST(F, TheTopmostParentComponentIsTheHighestAncestorsNotItsOwn) {
  VehicleRig rig;
  engine::GameObject* top = engine::GameObject::Create("Top");
  engine::GameObject* middle = engine::GameObject::Create("Middle", top->transform());
  engine::GameObject* leaf = engine::GameObject::Create("Leaf", middle->transform());
  auto* high = top->AddComponent<DriveForce>();
  middle->AddComponent<DriveForce>();
  leaf->AddComponent<DriveForce>();
  EXPECT_EQ(F::GetTopmostParentComponent<DriveForce>(leaf->transform()), high);
  // The top object has the component but no parent, so the result is null although a match sits on
  // the object itself.
  EXPECT_EQ(F::GetTopmostParentComponent<DriveForce>(top->transform()), nullptr) << "not its own";
  EXPECT_EQ(F::GetTopmostParentComponent<Wheel>(leaf->transform()), nullptr);
}

TEST(GlobalControlSettings, TheWorldsUpIsAgainstGravity) {
  struct Case {
    Vector3 gravity;
    Vector3 up;
  };
  // Zero gravity has no direction to turn round and falls back to (0, 1, 0). A pull of 4 along x
  // gives (-1, 0, 0), so the strength must not leak into the result.
  for (const Case c : {Case{{0, -9.81f, 0}, {0, 1, 0}}, Case{{0, 0, 0}, {0, 1, 0}}, Case{{4, 0, 0}, {-1, 0, 0}}}) {
    SCOPED_TRACE(c.gravity.ToString());
    VehicleRig rig;
    auto* global = rig.Manager<GlobalControl>("GlobalControl");
    engine::Physics::SetGravity(c.gravity);
    rig.Steps(2);
    EXPECT_EQ(global->worldUpDir, c.up);
    EXPECT_EQ(GlobalControl::WorldUpDir(), c.up);
    EXPECT_EQ(global->ignoreWheelCastLayer, engine::LayerMask::NameToLayer("Ignore Wheel Cast"));
  }
}

TEST(TimeMasterOnItsOwn, TheStepFollowsTheTimeScaleAndTheFactorsStay) {
  VehicleRig rig;
  // Without the time master the layer's rates are those of a 0.02-s step.
  EXPECT_FLOAT_EQ(TimeMaster::inverseFixedTimeFactor(), 2.0f);
  auto* master = rig.Manager<TimeMaster>("TimeMaster");
  master->masterMixer = std::make_shared<engine::AudioMixer>();
  master->masterMixer->ExposeParameter("MasterPitch", 1.0f);
  EXPECT_FLOAT_EQ(master->initialFixedTime, 0.02f);
  engine::Time::SetTimeScale(0.25f);
  // The starting step of 0.02 times the scale of 0.25 gives the 0.005 expected below. The two
  // factors must not follow it: the inverse reads 2 before the slowdown and after it.
  rig.h.StepSeconds(0.2, 0.01);
  // No keeper of the game speed here: the time master keeps the step with the scale.
  EXPECT_FLOAT_EQ(engine::Time::fixedDeltaTime(), 0.005f);
  EXPECT_FLOAT_EQ(TimeMaster::fixedTimeFactor(), 0.5f);
  EXPECT_FLOAT_EQ(TimeMaster::inverseFixedTimeFactor(), 2.0f);
  float pitch = 0.0f;
  ASSERT_TRUE(master->masterMixer->GetFloat("MasterPitch", pitch));
  EXPECT_FLOAT_EQ(pitch, 0.25f);
  // The scale is set through a static call and not on the rig, so the test puts normal speed back
  // itself.
  engine::Time::SetTimeScale(1.0f);
}

TEST(DriveLink, SetDriveCopiesTheDriveAndScalesTheTorque) {
  VehicleRig rig;
  auto* from = engine::GameObject::Create("From")->AddComponent<DriveForce>();
  auto* to = engine::GameObject::Create("To")->AddComponent<DriveForce>();
  from->rpm = 3000.0f;
  from->torque = 2.0f;
  from->curve = engine::AnimationCurve({{0.0f, 1.0f}, {6.0f, 0.4f}});
  to->feedbackRPM = 123.0f;
  // The torque becomes 2.0 × 0.25 = 0.5. The later call without a factor must give 2.0 again,
  // which shows that the source is scaled and not what the target already held.
  to->SetDrive(*from, 0.25f);
  EXPECT_EQ(to->rpm, 3000.0f);
  EXPECT_EQ(to->torque, 0.5f);
  EXPECT_EQ(to->curve.length(), 2);
  EXPECT_EQ(to->feedbackRPM, 123.0f) << "what comes back is the far end's";
  to->SetDrive(*from);
  EXPECT_EQ(to->torque, 2.0f);
}

TEST(Screech, SlidingTyresScreechAndGoQuietWhenTheyGrip) {
  VehicleRig rig;
  auto* surfaces = rig.Manager<GroundSurfaceMaster>("Surfaces");
  GroundSurface road;
  // The surface gets three different clips, so comparing the playing clip tells which of them was
  // chosen.
  road.tireSnd = engine::AudioClip::Generate("screech", 1.0f, 900.0f);
  road.rimSnd = engine::AudioClip::Generate("rim", 1.0f, 1500.0f);
  road.tireRimSnd = engine::AudioClip::Generate("both", 1.0f, 1200.0f);
  surfaces->surfaceTypes = {road};
  VehicleParent* car = rig.Spawn(vehicle_templates::kSedan, {0, 0.75f, 0});
  auto* screech = car->GetComponent<TireScreech>();
  EXPECT_FALSE(screech->snd->isPlaying());
  // A burnout: the rear tyres spin.
  for (int i = 0; i < 40; ++i) {
    car->SetAccel(1.0f);
    car->SetBrake(1.0f);
    rig.Steps(1);
  }
  EXPECT_TRUE(screech->snd->isPlaying());
  EXPECT_EQ(screech->snd->clip, road.tireSnd);
  EXPECT_GT(screech->snd->volume, 0.0f);
  // Both rear tyres on bare rims.
  car->wheels[2]->popped = true;
  car->wheels[3]->popped = true;
  rig.Steps(10);
  // Wheels 0 and 1 still have their tyres, yet the plain rim clip is expected and not the mixed
  // one.
  EXPECT_EQ(screech->snd->clip, road.rimSnd);
  car->SetAccel(0.0f);
  car->SetBrake(0.0f);
  rig.Run(2.0);
  EXPECT_FALSE(screech->snd->isPlaying());
  EXPECT_EQ(screech->snd->volume, 0.0f);
}

TEST(Trailer, TheTowedTrailerHangsBehindAndTakesTheInputs) {
  VehicleRig rig;
  rig.h.engine().RegisterTemplate("Trailer", [] {
    engine::GameObject* root = engine::GameObject::Create("Trailer");
    root->AddComponent<engine::BoxCollider>()->SetSize(Vector3(1.6f, 1.0f, 3.0f));
    root->AddComponent<engine::Rigidbody>()->SetMass(300.0f);
    root->AddComponent<VehicleParent>();
    auto* hitch = root->AddComponent<engine::ConfigurableJoint>();
    hitch->SetAnchor(Vector3(0, 0, 1.8f));
    hitch->SetAutoConfigureConnectedAnchor(false);
    // The trailer's own anchor lies 1.8 ahead of its centre and the car's 2.4 behind the car's
    // centre, so the trailer must settle at z = -2.4 - 1.8 = -4.2. Automatic anchors are off so
    // that this value stays.
    hitch->SetConnectedAnchor(Vector3(0, 0, -2.4f));
    return root;
  });
  engine::GameObject* object =
      engine::Instantiate(vehicle_templates::kSedan, {0, 0.75f, 0}, engine::Quaternion::identity());
  auto* car = object->GetComponent<VehicleParent>();
  // The name must match the registered template, and it is set before the first step because the
  // trailer is spawned during the two steps that follow.
  car->towVehicle = "Trailer";
  rig.Steps(2);
  ASSERT_TRUE(car->newTow);
  const VehicleParent* trailer = car->newTow->GetComponent<VehicleParent>();
  EXPECT_EQ(trailer->inputInherit.get(), car);
  EXPECT_EQ(car->newTow->GetComponent<engine::ConfigurableJoint>()->connectedBody(), car->rb.get());
  // At the car-space point connected anchor - anchor.
  EXPECT_LT(Vector3::Distance(car->newTow->transform()->position(), Vector3(0, 0.75f, -4.2f)), 0.05f);
  car->SetAccel(0.6f);
  car->SetSteer(-0.4f);
  rig.Steps(2);
  EXPECT_EQ(trailer->accelInput, 0.6f);
  EXPECT_EQ(trailer->steerInput, -0.4f);
}

TEST(Taxi, TheTaxiHandsItsBodyToTheTaxiJob) {
  VehicleRig rig;
  auto* hub = rig.Manager<GameManager>("GameManager");
  auto* job = engine::GameObject::Create("CrazyTaxi")->AddComponent<CrazyTaxi>();
  hub->crazyTaxi = job;
  engine::GameObject* object =
      engine::Instantiate(vehicle_templates::kSedan, {0, 0.75f, 0}, engine::Quaternion::identity());
  // The job is already on the hub and the flag is set before the first step, so the car finds both
  // when it starts up.
  object->GetComponent<VehicleParent>()->crazyTaxi = true;
  rig.Steps(2);
  EXPECT_EQ(job->taxiRB.get(), object->GetComponent<engine::Rigidbody>());
}

TEST(Keyboard, BasicInputDrivesTheSetters) {
  VehicleRig rig;
  engine::ScriptedInput& keys = engine::ScriptedInput::Install();
  VehicleParent* car = rig.Spawn(vehicle_templates::kSedan, {0, 0.75f, 0});
  car->gameObject()->AddComponent<BasicInput>();
  keys.PressKey(engine::KeyCode::W);
  keys.PressKey(engine::KeyCode::D);
  keys.PressKey(engine::KeyCode::LeftShift);
  rig.Steps(20);
  // The axes need only pass 0.5 after 20 steps, which leaves room for a gradual rise toward full
  // input.
  EXPECT_GT(car->accelInput, 0.5f);
  EXPECT_GT(car->steerInput, 0.5f);
  EXPECT_TRUE(car->boostButton);
  // A tap, unlike the keys held above, is short-lived, so the shift request is read after a single
  // step.
  keys.TapKey(engine::KeyCode::E);
  rig.Steps(1);
  EXPECT_TRUE(car->upshiftPressed);
}

}  // namespace
}  // namespace game::testing
