// The vehicle root on its own: the setters, the summary, the one-shot gear presses, the
// centre of mass, the staggered probes after a switch-off, the not-a-number reset, the
// horn, culling, occupants, parking, and a car that runs without any of the city's
// managers.

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "engine/audio/audio_clip.h"
#include "engine/physics/box_collider.h"
#include "engine/render/mesh_filter.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/skinned_mesh_renderer.h"
#include "engine/render/texture2d.h"
#include "game/city/ai_manager.h"
#include "game/city/follow_ai.h"
#include "game/city/mission.h"
#include "game/city/mission_control.h"
#include "game/core/progress_manager.h"
#include "game/fx/audio_manager.h"
#include "game/vehicles/detachable_part.h"
#include "game/vehicles/motor.h"
#include "game/vehicles/shatter_part.h"
#include "game/vehicles/vehicle_damage.h"
#include "tests/game/vehicles/vehicle_rig.h"

namespace game::testing {
namespace {

using engine::Vector3;

// Each case gets a new rig and a bare vehicle, and the value is read straight after the setters
// with no step between, so the limits must be applied in the setters themselves. Most inputs run
// from -1 to 1, but the handbrake stops at 0, which is why its case passes -1.
TEST(VehicleRoot, SettersClampTheirInputs) {
  struct Case {
    const char* name;
    std::function<void(VehicleParent&)> set;
    std::function<float(const VehicleParent&)> read;
    float expected;
  };
  const Case cases[] = {
      {"accel", [](VehicleParent& v) { v.SetAccel(3.0f); }, [](const VehicleParent& v) { return v.accelInput; }, 1.0f},
      {"brake", [](VehicleParent& v) { v.SetBrake(-2.0f); }, [](const VehicleParent& v) { return v.brakeInput; }, -1.0f},
      {"steer", [](VehicleParent& v) { v.SetSteer(-7.0f); }, [](const VehicleParent& v) { return v.steerInput; }, -1.0f},
      {"ebrake", [](VehicleParent& v) { v.SetEbrake(-1.0f); }, [](const VehicleParent& v) { return v.ebrakeInput; }, 0.0f},
      {"pitch", [](VehicleParent& v) { v.SetPitch(2.0f); }, [](const VehicleParent& v) { return v.pitchInput; }, 1.0f},
      {"yaw", [](VehicleParent& v) { v.SetYaw(-2.0f); }, [](const VehicleParent& v) { return v.yawInput; }, -1.0f},
      {"roll", [](VehicleParent& v) { v.SetRoll(0.5f); }, [](const VehicleParent& v) { return v.rollInput; }, 0.5f},
      // Negative throttle brakes; the brake's own argument is ignored.
      {"accel axis brakes",
       [](VehicleParent& v) {
         // The flag has to be set before SetAccel, which then turns -0.6 into a brake input of
         // 0.6. The SetBrake(0) that follows would wipe that out if it were obeyed.
         v.accelAxisIsBrake = true;
         v.SetAccel(-0.6f);
         v.SetBrake(0.0f);
       },
       [](const VehicleParent& v) { return v.brakeInput; }, 0.6f},
      // Parked with holdEbrakePark: the handbrake stays on.
      {"held park brake",
       [](VehicleParent& v) {
         v.holdEbrakePark = true;
         v.SetEbrake(1.0f);
         v.SetEbrake(0.0f);
       },
       [](const VehicleParent& v) { return v.ebrakeInput; }, 1.0f},
      {"released while moving",
       [](VehicleParent& v) {
         v.holdEbrakePark = true;
         v.SetEbrake(1.0f);
         // Written between the press and the release: the hold applies to a standing car, and at 3
         // m/s the release goes through.
         v.velMag = 3.0f;
         v.SetEbrake(0.0f);
       },
       [](const VehicleParent& v) { return v.ebrakeInput; }, 0.0f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    VehicleRig rig;
    auto* vp = engine::GameObject::Create("Car")->AddComponent<VehicleParent>();
    c.set(*vp);
    // An exact comparison is fine here, because clamping or negating a float does not round it.
    EXPECT_EQ(c.read(*vp), c.expected);
  }
}

// Pointers to members let one body test both directions. The press sets a flag that outlives the
// next step by nothing: true after the first step, false after the second.
TEST(VehicleRoot, AShiftPressLastsOneExtraFrame) {
  struct Case {
    const char* name;
    void (VehicleParent::*press)();
    bool VehicleParent::*flag;
  };
  for (const Case c : {Case{"up", &VehicleParent::PressUpshift, &VehicleParent::upshiftPressed},
                       Case{"down", &VehicleParent::PressDownshift, &VehicleParent::downshiftPressed}}) {
    SCOPED_TRACE(c.name);
    VehicleRig rig;
    auto* vp = engine::GameObject::Create("Car")->AddComponent<VehicleParent>();
    auto* trailer = engine::GameObject::Create("Trailer")->AddComponent<VehicleParent>();
    trailer->inputInherit = vp;
    // One step before the press, so that the vehicle and the trailer have both started and the
    // frames counted below begin from a settled state.
    rig.Steps(1);
    (vp->*c.press)();
    rig.Steps(1);
    EXPECT_TRUE(vp->*c.flag) << "the frame of the press";
    EXPECT_TRUE(trailer->*c.flag) << "a towed trailer copies it";
    rig.Steps(1);
    EXPECT_FALSE(vp->*c.flag) << "gone a frame later";
    // The trailer is checked one step later than the vehicle it copies, since its copy may still
    // hold the value from before the vehicle cleared its own.
    rig.Steps(1);
    EXPECT_FALSE(trailer->*c.flag);
  }
}

TEST(VehicleRoot, TheSummaryFollowsTheBody) {
  VehicleRig rig;
  // Turned by 90 degrees so that the car's forward is world +x. World and local axes then differ,
  // and a summary that mixed them up would fail below.
  VehicleParent* car = rig.Spawn(vehicle_templates::kSedan, {0, 0.75f, 0}, 90.0f);
  EXPECT_EQ(car->groundedWheels, 4);
  EXPECT_NEAR(car->wheelNormalAverage.y, 1.0f, 1e-3f);
  EXPECT_NEAR(car->upDot, 1.0f, 1e-3f);
  EXPECT_NEAR(car->rightDot, 0.0f, 1e-3f);
  // The orientation object: forward along the ground normal, up along the car's forward.
  ASSERT_TRUE(car->norm);
  EXPECT_EQ(car->norm->gameObject()->name, "Sedan(Clone)'s Normal Orientation");
  EXPECT_GT(car->norm->forward().y, 0.99f);
  EXPECT_GT(Vector3::Dot(car->norm->up(), car->transform()->forward()), 0.99f);
  car->rb->SetVelocity(Vector3(4, 0, 0));  // along the car's forward (it faces +x)
  rig.Steps(1);
  // World x becomes local z because of the turn. The margin allows for what one step of tyres and
  // springs takes off the 4 m/s.
  EXPECT_NEAR(car->localVelocity.z, 4.0f, 0.3f);
  // The speed value runs at about twice velMag, so 4 m/s reads as about 8.
  EXPECT_NEAR(car->speed, 2.0f * car->velMag, 0.5f);
}

TEST(VehicleRoot, ThrottleAndBrakeTogetherMakeABurnoutAndBrakingAtAStandstillReverses) {
  VehicleRig rig;
  VehicleParent* car = rig.Spawn(vehicle_templates::kSedan, {0, 0.75f, 0});
  // Both inputs are set again before each step, and the burnout has to build up over the 30 steps
  // to pass 0.8. While the throttle is held too, the brake must not count as a wish to reverse.
  for (int i = 0; i < 30; ++i) {
    car->SetAccel(1.0f);
    car->SetBrake(1.0f);
    rig.Steps(1);
  }
  EXPECT_GT(car->burnout, 0.8f);
  EXPECT_FALSE(car->reversing);
  // The burnout fades, and is gone below 0.01.
  for (int i = 0; i < 60; ++i) {
    car->SetAccel(0.0f);
    car->SetBrake(1.0f);
    rig.Steps(1);
  }
  EXPECT_EQ(car->burnout, 0.0f);
  EXPECT_TRUE(car->reversing);
  // No input is set during this second: the brake left on by the loop is what drives the car
  // backwards.
  rig.Run(1.0);
  EXPECT_LT(car->localVelocity.z, -0.5f) << "it backs away";
}

TEST(VehicleRoot, TheSuspensionLowersTheCentreOfMass) {
  for (bool lowered : {false, true}) {
    VehicleRig rig;
    // Made with Instantiate rather than the rig's Spawn, so the two fields below are written
    // before the first step runs.
    engine::GameObject* object =
        engine::Instantiate(vehicle_templates::kSedan, {0, 0.75f, 0}, engine::Quaternion::identity());
    auto* car = object->GetComponent<VehicleParent>();
    car->suspensionCenterOfMass = lowered;
    car->centerOfMassOffset = Vector3(0, 0.1f, 0.2f);
    rig.Steps(1);
    // The offset is used as given, or with the suspension's share taken off its height. For this
    // sedan that is 0.3, so y goes from 0.1 to -0.2 while x and z stay the same.
    EXPECT_EQ(car->rb->centerOfMass(), lowered ? Vector3(0, 0.1f - 0.3f, 0.2f) : Vector3(0, 0.1f, 0.2f));
  }
}

TEST(VehicleRoot, ANonFinitePositionIsResetToTheOriginAtRest) {
  // A holder far out and the car as far again past it: one coordinate overflows.
  for (int axis = 0; axis < 3; ++axis) {
    SCOPED_TRACE(axis);
    VehicleRig rig;
    Vector3 far;
    // Still a finite float, whose largest value is about 3.4e38. Holder and car together come to
    // 6e38, which overflows to infinity.
    far[axis] = 3e38f;
    engine::GameObject* holder = engine::GameObject::Create("Holder");
    engine::GameObject* object =
        engine::Instantiate(vehicle_templates::kSedan, {5, 0.75f, 5}, engine::Quaternion::identity());
    auto* car = object->GetComponent<VehicleParent>();
    // Lets the car start up at a valid place, so that the bad position reaches a vehicle already
    // running.
    rig.Steps(1);
    holder->transform()->SetPosition(far);
    // With false the local position is kept instead of the world one. The next line then puts the
    // car the same distance past the holder.
    object->transform()->SetParent(holder->transform(), false);
    object->transform()->SetLocalPosition(far);
    // Stops the test if the sum came out finite, for then nothing below would prove a reset.
    ASSERT_FALSE(std::isfinite(object->transform()->position()[axis]));
    // Movement and spin are given so that the checks for rest below mean something; a car that was
    // already still would pass them anyway.
    car->rb->SetVelocity(Vector3(50, 0, 0));
    car->rb->SetAngularVelocity(Vector3(0, 3, 0));
    rig.h.ClearLog();
    rig.Steps(1);
    EXPECT_TRUE(rig.h.Logged("transform is NAN"));
    const Vector3 at = object->transform()->position();
    EXPECT_LT(Vector3(at.x, 0, at.z).magnitude(), 0.01f);
    EXPECT_LT(std::fabs(at.y), 0.2f) << "at the origin, pushed up out of the ground";
    // At rest but for the one step of gravity since.
    const Vector3 v = car->rb->velocity();
    EXPECT_EQ(Vector3(v.x, 0, v.z), Vector3::zero());
    // One step of gravity is 9.81 x 0.02, about 0.196 m/s, and the small extra covers rounding.
    EXPECT_LE(std::fabs(v.y), 9.81f * 0.02f + 1e-4f);
    EXPECT_LT(car->rb->angularVelocity().magnitude(), 1e-3f);
    rig.h.ClearLog();
    rig.Steps(2);
    EXPECT_FALSE(rig.h.Logged("transform is NAN")) << "once back, it stays back";
  }
}

TEST(VehicleRoot, TheProbeStaggerStartsAgainWhenTheCarIsSwitchedBackOn) {
  // Switched off mid-pass and between passes, as culling does, then on again: the two
  // groups go on taking turns.
  for (int offAt = 0; offAt < 2; ++offAt) {
    SCOPED_TRACE(offAt);
    VehicleRig rig;
    VehicleParent* car = rig.Spawn(vehicle_templates::kSedan, {0, 0.75f, 0});
    auto* watch = car->gameObject()->AddComponent<ProbeWatch>();
    watch->vp = car;
    // One step leaves the pass half done, with one group still to probe; two steps complete it.
    rig.Steps(1 + offAt);
    car->gameObject()->SetActive(false);
    rig.Steps(3);
    car->gameObject()->SetActive(true);
    // Cleared once the car is back on, so the record holds the six steps after the switch and
    // nothing from before.
    watch->steps.clear();
    rig.Steps(6);
    ASSERT_EQ(watch->steps.size(), 6u);
    // Two groups taking turns over six steps give each wheel three probes. A stagger that resumed
    // out of phase would give some wheels more and others fewer.
    for (size_t i = 0; i < car->wheels.size(); ++i) EXPECT_EQ(watch->Turns(i), 3) << i;
  }
}

// The rig gets no manager at all, so each call below has to cope with its absence. Much of the
// test is that the run reaches its end; the checks show what still happens and what is left out.
TEST(VehicleRoot, ARootWithoutTheCitysManagersDrivesAndMeetsEverything) {
  // Triggers and touches that reach the hub, the display, the story and the population.
  VehicleRig rig;
  VehicleParent* car = rig.Spawn(vehicle_templates::kSedan, {0, 0.75f, 0});
  // Set so that the park zone and the later calls go down their delivery and taxi paths, which
  // would otherwise be passed over.
  car->carToDeliver = true;
  car->crazyTaxi = true;
  for (const char* tag : {"Fence", "Finish", "Park", "Inter"}) {
    engine::GameObject* zone = rig.Block(tag, {0, 1, 0}, {6, 2, 6});
    zone->tag = tag;
    zone->GetComponent<engine::BoxCollider>()->SetIsTrigger(true);
    rig.Steps(2);
    // Moved away instead of destroyed at once, so that the car also leaves the trigger and the
    // exit is handled as well as the entry.
    zone->transform()->SetPosition(Vector3(0, 1, 100));
    rig.Steps(2);
    engine::Destroy(zone);
    rig.Steps(1);
  }
  engine::GameObject* tree = engine::GameObject::Create("Tree");
  tree->tag = "Tree";
  engine::GameObject* leaves = rig.Block("Leaves", {0, 1, 0}, {6, 2, 6});
  // The collider sits on the child while the tag is on the parent, so the car must look up from
  // what it touched to find the tree.
  leaves->transform()->SetParent(tree->transform());
  leaves->GetComponent<engine::BoxCollider>()->SetIsTrigger(true);
  car->rb->SetVelocity(car->transform()->forward() * 30.0f);
  rig.Steps(2);
  EXPECT_TRUE(tree->activeSelf()) << "no hub to break it";
  engine::Destroy(tree);

  engine::GameObject* person = rig.Block("Person", {0, 1, 8}, {0.6f, 2, 0.6f});
  person->tag = "Player";
  // At 20 m/s the 8 m to the person take about 0.4 s, so the car runs into it during the steps
  // that follow.
  car->rb->SetVelocity(car->transform()->forward() * 20.0f);
  rig.Steps(30);
  car->ShowDriver(true);
  car->ShowPassenger(true);
  car->ShootRocket();
  car->Honk();
  car->ResumeCulling();
  EXPECT_FALSE(car->driver) << "no population to take a driver from";
  EXPECT_FALSE(car->passenger);
  // The log is not cleared during this test, so this finds the message from the park zone in the
  // loop above.
  EXPECT_TRUE(rig.h.Logged("parked")) << "with no story to report to";
  EXPECT_FALSE(car->carToDeliver);
  EXPECT_TRUE(rig.h.Logged("exit car"));
  // Without a quality level or a distance table the fallback of 200 applies.
  EXPECT_EQ(car->renderDistance, 200);
}

/// Times at which `source` started a clip of `clips`, over `seconds` in steps of `frame`.
std::vector<double> Blasts(VehicleRig& rig, const engine::AudioSource& source,
                           const std::vector<engine::AudioClipPtr>& clips, double seconds, double frame) {
  std::vector<double> times;
  // The number of matching voices heard in the frame before. Comparing it with the new number
  // turns voices that last several frames into single start times.
  size_t sounding = 0;
  for (double t = 0; t < seconds; t += frame) {
    rig.h.Step(1, frame);
    size_t now = 0;
    for (const engine::AudioSource::Voice& v : source.voices()) {
      for (const auto& clip : clips) now += v.clip == clip ? 1 : 0;
    }
    // A rise marks a start. A clip of 0.3 s in frames of 0.1 s goes from 0 to 1, stays there and
    // falls back to 0, which records one time, that of the start of the frame just stepped.
    if (now > sounding) times.push_back(t);
    sounding = now;
  }
  return times;
}

TEST(VehicleRoot, ATrafficCarHonksOnOneChainAndAPoliceCarNever) {
  struct Case {
    bool police;
  };
  for (const Case c : {Case{false}, Case{true}}) {
    SCOPED_TRACE(c.police ? "police" : "traffic");
    VehicleRig rig;
    auto* audio = rig.Manager<AudioManager>("AudioManager");
    audio->horns = {engine::AudioClip::Generate("horn a", 0.3f, 400.0f),
                    engine::AudioClip::Generate("horn b", 0.3f, 500.0f)};
    engine::GameObject* root = engine::GameObject::Create("Traffic");
    // Kept off while it is put together, so the police flag and the horn are in place before the
    // components start.
    root->SetActive(false);
    root->AddComponent<FollowAI>();
    auto* vp = root->AddComponent<VehicleParent>();
    vp->popoCar = c.police;
    auto* horn = engine::GameObject::Create("Horn", root->transform())->AddComponent<engine::AudioSource>();
    // Otherwise switching the root on could start the source by itself.
    horn->playOnAwake = false;
    vp->crashSnd = horn;
    root->SetActive(true);
    const std::vector<double> times = Blasts(rig, *horn, audio->horns, 300.0, 0.1);
    if (c.police) {
      EXPECT_TRUE(times.empty());
      // With no blasts there are no gaps to measure, and the count below would fail.
      continue;
    }
    ASSERT_GT(times.size(), 10u);
    // Two chains running side by side would interleave their blasts and make some gaps short. The
    // bound sits just under 5 s because the times are sums of 0.1 s frames and carry rounding.
    for (size_t i = 1; i < times.size(); ++i) EXPECT_GE(times[i] - times[i - 1], 4.95) << i;
  }
}

TEST(VehicleRoot, CullingRepeatsExceptOnPoliceCars) {
  for (bool police : {false, true}) {
    SCOPED_TRACE(police ? "police" : "traffic");
    VehicleRig rig;
    engine::GameObject* root = engine::GameObject::Create("Car");
    // The flag has to be set before the root is switched on, since the repeat is expected as soon
    // as it is.
    root->SetActive(false);
    auto* vp = root->AddComponent<VehicleParent>();
    vp->popoCar = police;
    root->SetActive(true);
    EXPECT_EQ(vp->IsInvoking("Culling"), !police);
    vp->PauseCulling();
    EXPECT_FALSE(vp->IsInvoking("Culling"));
    // Resuming has to respect the police exception too, or a pause and resume would start culling
    // on a car that must not have it.
    vp->ResumeCulling();
    EXPECT_EQ(vp->IsInvoking("Culling"), !police);
    // Lets the repeat run for a while with no managers present, after the state checks are done.
    rig.Run(0.5);
  }
}

TEST(VehicleRoot, RenderDistanceComesFromTheQualityTableWhenItHasTheLevel) {
  struct Case {
    int quality;
    std::vector<int32_t> table;
    int32_t distance;
  };
  // Levels count from 1, so level 2 takes the second entry, 250. Level 4 lies past the end of a
  // table of two, level 0 before its start, and an empty table has nothing to give; all three fall
  // back to 200.
  for (const Case& c : {Case{2, {100, 250, 300, 400}, 250}, Case{4, {100, 250}, 200}, Case{0, {100, 250, 300, 400}, 200},
                        Case{4, {}, 200}}) {
    SCOPED_TRACE(c.quality);
    VehicleRig rig;
    // Both managers are filled before the car is spawned, because the distance is checked right
    // after the spawn.
    rig.Manager<ProgressManager>("Progress")->qualityLevel = c.quality;
    rig.Manager<AIManager>("AIManager")->carDistances = c.table;
    VehicleParent* car = rig.Spawn(vehicle_templates::kSedan, {0, 0.75f, 0}, 0.0f, 0.1);
    EXPECT_EQ(car->renderDistance, c.distance);
  }
}

TEST(VehicleRoot, ThePassengerSitsBesideTheDriverDressedLikeIt) {
  struct Case {
    const char* name;
    bool driverFirst;
    bool passengerSeat;
  };
  // The last case shows the passenger without ever showing a driver, so the seat must come from
  // the driver's position on the car and not from a driver model.
  for (const Case c : {Case{"after the driver", true, false}, Case{"with a seat", true, true},
                       Case{"no driver model", false, false}}) {
    SCOPED_TRACE(c.name);
    VehicleRig rig;
    auto* population = rig.Manager<AIManager>("AIManager");
    population->timothy = vehicle_templates::kDriver;
    population->david = vehicle_templates::kPassenger;
    population->timothyClothes = {std::make_shared<engine::Texture2D>(2, 2)};
    VehicleParent* car = rig.Spawn(vehicle_templates::kSedan, {0, 0.75f, 0}, 0.0f, 0.1);
    if (c.passengerSeat) {
      engine::GameObject* seat = engine::GameObject::Create("Seat", car->transform());
      seat->transform()->SetLocalPosition(Vector3(0.5f, 0.3f, -1.0f));
      car->passengerPos = seat->transform();
    }
    if (c.driverFirst) car->ShowDriver(true);
    car->ShowPassenger(true);
    ASSERT_TRUE(car->passenger);
    const engine::Transform* p = car->passenger->transform();
    EXPECT_EQ(p->parent(), car->transform());
    // Brought into the car's space, so that it can be compared with the passenger's local
    // position; the passenger's parent is the car.
    const Vector3 driverSeat = car->transform()->InverseTransformPoint(car->driverPos->position());
    // A seat set on the car wins. Without one the driver's seat is mirrored across the car's
    // middle: same height and depth, x with its sign turned.
    const Vector3 expected = c.passengerSeat ? Vector3(0.5f, 0.3f, -1.0f) : Vector3(-driverSeat.x, driverSeat.y, driverSeat.z);
    EXPECT_LT((p->localPosition() - expected).magnitude(), 1e-3f);
    if (c.driverFirst) {
      // The renderer that carries the clothes is on the model's first child, not on the model's
      // root.
      auto skin = [](const engine::GameObject& model) {
        return model.transform()->GetChild(0)->gameObject()->GetComponent<engine::SkinnedMeshRenderer>();
      };
      EXPECT_EQ(skin(*car->passenger)->sharedMaterial()->mainTexture(),
                skin(*car->driver)->sharedMaterial()->mainTexture());
      car->ShowDriver(false);
      // Hiding switches the model off and keeps the object, so the pointer stays valid.
      EXPECT_FALSE(car->driver->activeSelf());
    }
    car->ShowPassenger(false);
    EXPECT_FALSE(car->passenger->activeSelf());
  }
}

TEST(VehicleRoot, OnlyTheDeliveryCarParksForTheStory) {
  for (bool delivery : {false, true}) {
    SCOPED_TRACE(delivery ? "delivery car" : "any car");
    VehicleRig rig;
    auto* story = rig.Manager<MissionControl>("MissionControl");
    engine::GameObject* giverObject = engine::GameObject::Create("Giver");
    auto* giver = giverObject->AddComponent<Mission>();
    engine::GameObject* errand = engine::GameObject::Create("CarMission");
    engine::GameObject* target = engine::GameObject::Create("ParkingTarget", errand->transform());
    giver->carMission = errand;
    story->missions = {giver};
    VehicleParent* car = rig.Spawn(vehicle_templates::kSedan, {0, 0.75f, 0}, 0.0f, 0.2);
    // Set before the lot is put around the car, since parking is reported when the two meet.
    car->carToDeliver = delivery;
    engine::GameObject* lot = rig.Block("Lot", {0, 1, 0}, {6, 2, 6});
    lot->tag = "Park";
    lot->GetComponent<engine::BoxCollider>()->SetIsTrigger(true);
    rig.Steps(2);
    EXPECT_EQ(rig.h.Logged("parked"), delivery);
    // False in both cases: the delivery uses the flag up, and the other car did not have it.
    EXPECT_FALSE(car->carToDeliver);
    // Parking the delivery car moves the giver's dialogue from 0 to 1 and switches the parking
    // target off. Any other car leaves both as they were.
    EXPECT_EQ(giver->currDlg, delivery ? 1 : 0);
    EXPECT_EQ(target->activeSelf(), !delivery);
  }
}

TEST(VehicleDamage, EveryHitAfterTheGapDamagesTheEngine) {
  VehicleRig rig;
  VehicleParent* car = rig.Spawn(vehicle_templates::kSedan, {0, 0.75f, 0});
  rig.Block("Wall", {0, 1, 6}, {10, 3, 1});
  Motor* motor = car->engine.get();
  std::vector<float> health;
  for (int hit = 0; hit < 3; ++hit) {
    // Put back at the start with the same speed and no spin, so the three hits begin alike and a
    // lower health comes from the new hit.
    car->transform()->SetPositionAndRotation(Vector3(0, 0.75f, 0), engine::Quaternion::identity());
    car->rb->SetVelocity(Vector3(0, 0, 15));
    car->rb->SetAngularVelocity(Vector3::zero());
    // The wall's near face is 5.5 m from the car's centre, reached in under 0.4 s at 15 m/s. The
    // rest of the second lets the gap between hits run out.
    rig.Run(1.0);
    health.push_back(motor->health);
  }
  EXPECT_LT(health[0], 1.0f);
  EXPECT_LT(health[1], health[0]) << "the second hit counts too";
  EXPECT_LT(health[2], health[1]);
  // The gap has run down to zero, so a further hit would count as well.
  EXPECT_EQ(car->GetComponent<VehicleDamage>()->hitTime, 0.0f);
}

TEST(VehicleDamage, HardHitsShatterTheWindowDentTheBodyAndTakeTheBumperOff) {
  VehicleRig rig;
  VehicleParent* car = rig.Spawn(vehicle_templates::kSedan, {0, 0.75f, 0});
  auto* damage = car->GetComponent<VehicleDamage>();
  engine::Transform* bumper = car->transform()->Find("Bumper");
  engine::GameObject* body = car->transform()->Find("Body")->gameObject();
  engine::GameObject* cabin = car->transform()->Find("Shatter")->gameObject();
  auto* window = cabin->GetComponent<ShatterPart>();
  auto* part = bumper->gameObject()->GetComponent<DetachablePart>();
  // By the body's front corner.
  const Vector3 front = body->transform()->TransformPoint(Vector3(0.4f, 0.4f, 0.5f));
  // Used both as the direction of the blow and as its normal: from the front, into the car.
  const Vector3 back = -car->transform()->forward();
  // A copy, not a reference, so it keeps the undented shape for the comparison below.
  const auto before = body->GetComponent<engine::MeshFilter>()->sharedMesh->vertices;
  // A blow straight into the car: h = 0.5 x 80 = 40, beyond the window's reach and the
  // bumper's loosening.
  damage->DamageApplication(front, back * 80.0f, back, nullptr);
  // Called before the first checks, once the blow has been handed in. The second blow below is
  // checked without it, so taking off a loose part does not wait for this call.
  damage->FinalizeDamage();
  EXPECT_TRUE(part->loose);
  EXPECT_FALSE(part->detached);
  EXPECT_TRUE(part->hinge);
  EXPECT_TRUE(window->shattered);
  EXPECT_EQ(cabin->GetComponent<engine::MeshRenderer>()->sharedMaterial(), window->brokenMaterial);
  EXPECT_NE(body->GetComponent<engine::MeshFilter>()->sharedMesh->vertices, before) << "dented";
  // The next hard one takes the loose bumper off.
  damage->DamageApplication(bumper->position(), back * 80.0f, back, nullptr);
  // The same force that loosened the bumper now removes it, because it was already loose. The
  // hinge goes with it, and the part leaves the car's hierarchy and moves to its own layer.
  EXPECT_TRUE(part->detached);
  EXPECT_FALSE(part->hinge);
  EXPECT_EQ(bumper->parent(), nullptr);
  EXPECT_EQ(bumper->gameObject()->layer(), engine::LayerMask::NameToLayer("Detachable Part"));
  // A second is enough for the free part to drop to the ground, which shows that it now moves as a
  // body of its own.
  rig.Run(1.0);
  EXPECT_LT(bumper->position().y, 0.3f) << "fallen off";
  // Breaking a window that is already broken must leave the broken material in place.
  window->Shatter();
  EXPECT_EQ(cabin->GetComponent<engine::MeshRenderer>()->sharedMaterial(), window->brokenMaterial);
}

}  // namespace
}  // namespace game::testing
