// The wheel and suspension model: standing on the wheels, the hard stop of a bottomed
// suspension, ground probes that see no trigger volumes, the staggered probes, and the
// tyre's air: a shot or a "Pop Tire" collider, the leak, the pop and the rim; and the
// pedals driving off from a standstill.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/physics/sphere_collider.h"
#include "game/vehicles/tire_mark_create.h"
#include "game/vehicles/vehicle_step_order.h"
#include "tests/game/vehicles/vehicle_rig.h"

namespace game::testing {
namespace {

using engine::Vector3;

TEST(Wheels, EachVehicleStandsOnItsWheels) {
  struct Case {
    const char* vehicle;
    float height;
    float minUp;
  };
  // The bike leans on its stand.
  for (const Case c : {Case{vehicle_templates::kSedan, 0.75f, 0.99f}, Case{vehicle_templates::kRocketCar, 0.75f, 0.99f},
                       Case{vehicle_templates::kTruck, 0.9f, 0.99f}, Case{vehicle_templates::kBike, 0.7f, 0.9f}}) {
    SCOPED_TRACE(c.vehicle);
    VehicleRig rig;
    VehicleParent* car = rig.Spawn(c.vehicle, {0, c.height, 0}, 0.0f, 3.0);
    ASSERT_NE(car, nullptr);
    EXPECT_EQ(car->groundedWheels, static_cast<int32_t>(car->wheels.size()));
    EXPECT_GT(car->upDot, c.minUp);
    EXPECT_LT(car->velMag, 0.2f);
    for (const auto& w : car->wheels) {
      // Resting on the spring, neither bottomed out nor hanging.
      const Suspension* s = VehicleRig::SuspensionOf(*w);
      EXPECT_GT(s->compression, 0.1f);
      EXPECT_LT(s->compression, 0.95f);
      // The tyre touches the ground where the wheel model says.
      EXPECT_NEAR(w->transform()->position().y - w->actualRadius, 0.0f, 0.08f);
    }
  }
}

TEST(Wheels, ABottomedSuspensionPushesBack) {
  // Springs that give nothing and no rim spheres: only the hard contact holds the car up.
  struct Case {
    bool hardContact;
    float minHeight, maxHeight;
  };
  for (const Case c : {Case{true, 0.34f, 0.5f}, Case{false, 0.0f, 0.3f}}) {
    SCOPED_TRACE(c.hardContact ? "hard contact" : "none");
    VehicleRig rig;
    engine::GameObject* object =
        engine::Instantiate(vehicle_templates::kSedan, {0, 0.75f, 0}, engine::Quaternion::identity());
    auto* car = object->GetComponent<VehicleParent>();
    for (const auto& w : car->wheels) {
      Suspension* s = w->transform()->parent()->gameObject()->GetComponent<Suspension>();
      s->springForceCurve = engine::AnimationCurve::Constant(0.0f, 1.0f, 0.0f);
      s->springDampening = 0.0f;
      s->generateHardCollider = false;
      s->applyHardContactForce = c.hardContact;
    }
    rig.Run(3.0);
    const float y = car->transform()->position().y;
    EXPECT_GT(y, c.minHeight);
    EXPECT_LT(y, c.maxHeight);
    if (c.hardContact) {
      for (const auto& w : car->wheels) EXPECT_EQ(VehicleRig::SuspensionOf(*w)->compression, 0.0f);
    }
  }
}

TEST(Wheels, TriggerVolumesAreNothingToStandOn) {
  float heights[2] = {};
  for (int withZone = 0; withZone < 2; ++withZone) {
    VehicleRig rig;
    if (withZone == 1) {
      // A zone over the ground, as high as the tyres reach.
      engine::GameObject* zone = rig.Block("Zone", {0, 0.2f, 0}, {10, 0.4f, 10});
      zone->GetComponent<engine::BoxCollider>()->SetIsTrigger(true);
    }
    VehicleParent* car = rig.Spawn(vehicle_templates::kSedan, {0, 0.75f, 0}, 0.0f, 2.0);
    heights[withZone] = car->transform()->position().y;
    for (const auto& w : car->wheels) EXPECT_EQ(w->contactPoint.col.get(), rig.ground->GetComponent<engine::Collider>());
  }
  EXPECT_NEAR(heights[1], heights[0], 0.01f);
}

TEST(Wheels, ThreeCheckGroupsProbeOneStepInThree) {
  VehicleRig rig;
  engine::GameObject* object =
      engine::Instantiate(vehicle_templates::kSedan, {0, 0.75f, 0}, engine::Quaternion::identity());
  auto* car = object->GetComponent<VehicleParent>();
  const auto wheels = car->wheels;
  car->wheelGroups = {{{wheels[0], wheels[3]}, {}}, {{wheels[1]}, {}}, {{wheels[2]}, {}}};
  auto* watch = object->AddComponent<ProbeWatch>();
  watch->vp = car;
  rig.Run(1.0);
  watch->steps.clear();
  rig.Steps(9);
  ASSERT_EQ(watch->steps.size(), 9u);
  const std::vector<std::vector<bool>> groups = {{true, false, false, true}, {false, true, false, false},
                                                 {false, false, true, false}};
  // One group a step, in turn.
  const size_t first = watch->steps[0] == groups[0] ? 0 : watch->steps[0] == groups[1] ? 1 : 2;
  for (size_t i = 0; i < 9; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(watch->steps[i], groups[(first + i) % 3]);
  }
}

TEST(Wheels, AWheelOutOfTurnCarriesItsContactAlong) {
  VehicleRig rig;
  VehicleParent* car = rig.Spawn(vehicle_templates::kSedan, {0, 0.75f, 0});
  rig.DriveUpTo(*car, 8.0f);
  Wheel* wheel = VehicleRig::WheelAt(*car, 0);
  // Step until the wheel's group is about to sit a step out.
  for (int i = 0; i < 4 && wheel->getContact; ++i) rig.Steps(1);
  ASSERT_FALSE(wheel->getContact);
  ASSERT_TRUE(wheel->grounded);
  const Vector3 before = wheel->contactPoint.point;
  rig.Steps(1);
  const Vector3 moved = wheel->contactPoint.point - before;
  EXPECT_NEAR(moved.magnitude(), wheel->localVel.magnitude() * 0.02f, 0.01f);
  EXPECT_GT(moved.magnitude(), 0.1f);
  EXPECT_GT(Vector3::Dot(moved, car->transform()->forward()), 0.0f);
}

TEST(Wheels, EitherPedalDrivesOffFromAStandstillEvenWhenTheCarCreeps) {
  // Standing on a gentle slope the car creeps a hair downhill; full throttle facing uphill,
  // or the reversing brake facing downhill, still drives it up the slope.
  struct Case {
    float slope;  // degrees the ground rises ahead of the car
    bool throttle;
  };
  for (const Case& c : {Case{0.0f, true}, Case{1.0f, true}, Case{6.0f, true}, Case{0.0f, false}, Case{-1.0f, false},
                        Case{-6.0f, false}}) {
    SCOPED_TRACE(::testing::Message() << c.slope << (c.throttle ? " throttle" : " brake"));
    VehicleRig rig;
    rig.ground->transform()->SetRotation(engine::Quaternion::Euler(-c.slope, 0, 0));
    VehicleParent* car = rig.Spawn(vehicle_templates::kSedan, {0, 0.75f, 0});
    ASSERT_TRUE(car->brakeIsReverse);
    for (int i = 0; i < 100; ++i) {
      car->SetAccel(c.throttle ? 1.0f : 0.0f);
      car->SetBrake(c.throttle ? 0.0f : 1.0f);
      rig.Steps(1);
    }
    if (c.throttle) {
      EXPECT_GT(car->localVelocity.z, 3.0f);
    } else {
      EXPECT_LT(car->localVelocity.z, -1.0f);
    }
  }
}

TEST(Tyres, AShotTyreEmptiesInTwoSecondsAndPopsOnlyAfterRolling) {
  VehicleRig rig;
  VehicleParent* car = rig.Spawn(vehicle_templates::kSedan, {0, 0.75f, 0});
  Wheel* wheel = VehicleRig::WheelAt(*car, 3);
  wheel->Deflate();
  EXPECT_EQ(wheel->airLeakTime, 0.0f);
  ASSERT_EQ(wheel->impactSnd->voices().size(), 1u);
  EXPECT_EQ(wheel->impactSnd->voices()[0].clip, wheel->tireAirClip);
  EXPECT_EQ(wheel->impactSnd->pitch, 1.0f);

  rig.Run(1.9);
  EXPECT_GT(wheel->tirePressure, 0.0f);
  rig.Run(0.12);
  EXPECT_EQ(wheel->tirePressure, 0.0f);
  rig.Steps(1);
  EXPECT_EQ(wheel->actualRadius, wheel->rimRadius);

  // Standing still: empty but whole.
  rig.Run(20.0);
  EXPECT_FALSE(wheel->popped);
  EXPECT_GE(wheel->airLeakTime, 0.0f);

  // Rolling at 10 m/s pops it within seconds.
  double rolled = 0.0;
  while (!wheel->popped && rolled < 20.0) {
    rig.Cruise(*car, 10.0f, 0.5);
    rolled += 0.5;
  }
  EXPECT_TRUE(wheel->popped);
  EXPECT_GT(rolled, 3.0);
  EXPECT_LT(rolled, 15.0);
  EXPECT_EQ(wheel->airLeakTime, -1.0f);
  EXPECT_FALSE(wheel->tire->gameObject()->activeSelf()) << "the rim rolls on";
}

TEST(Tyres, APopTireColliderStartsTheLeakWhenTheTyreCanPop) {
  for (bool canPop : {true, false}) {
    SCOPED_TRACE(canPop ? "can pop" : "cannot pop");
    VehicleRig rig;
    rig.ground->tag = "Pop Tire";
    engine::GameObject* object =
        engine::Instantiate(vehicle_templates::kSedan, {0, 0.75f, 0}, engine::Quaternion::identity());
    auto* car = object->GetComponent<VehicleParent>();
    for (const auto& w : car->wheels) w->canPop = canPop;
    rig.Run(0.5);
    for (const auto& w : car->wheels) EXPECT_EQ(w->airLeakTime >= 0.0f, canPop);
  }
}

TEST(Tyres, APoppedTyreRollsOnTheRimWithTheRimsGrip) {
  float stopped[2] = {};
  for (int popped = 0; popped < 2; ++popped) {
    VehicleRig rig;
    VehicleParent* car = rig.Spawn(vehicle_templates::kSedan, {0, 0.75f, 0});
    for (const auto& w : car->wheels) w->popped = popped == 1;
    rig.Steps(2);
    for (const auto& w : car->wheels) {
      EXPECT_EQ(w->actualRadius, popped == 1 ? w->rimRadius : w->tireRadius);
      EXPECT_EQ(w->tire->gameObject()->activeSelf(), popped == 0);
    }
    car->rb->SetVelocity(car->transform()->forward() * 10.0f);
    for (int i = 0; i < 25; ++i) {
      car->SetBrake(1.0f);
      rig.Steps(1);
    }
    stopped[popped] = 10.0f - car->localVelocity.z;
  }
  // Half a second of braking takes much less speed off on bare rims.
  EXPECT_GT(stopped[0], 3.5f);
  EXPECT_LT(stopped[1], stopped[0] * 0.4f);
}

TEST(Tyres, EachWheelIsATargetForTheShooters) {
  VehicleRig rig;
  VehicleParent* car = rig.Spawn(vehicle_templates::kSedan, {0, 0.75f, 0});
  for (const auto& w : car->wheels) {
    EXPECT_EQ(w->gameObject()->tag, "Wheel");
    EXPECT_EQ(w->gameObject()->layer(), engine::LayerMask::NameToLayer("Wheel"));
    const auto* target = w->GetComponent<engine::SphereCollider>();
    ASSERT_NE(target, nullptr);
    EXPECT_TRUE(target->isTrigger());
    EXPECT_EQ(target->radius(), 0.4f);
    EXPECT_EQ(target->center(), Vector3(0, -0.2f, 0));
  }
}

TEST(Wheels, TheirLooseWheelsGoWithTheCar) {
  VehicleRig rig;
  VehicleParent* car = rig.Spawn(vehicle_templates::kSedan, {0, 0.75f, 0}, 0.0f, 0.1);
  std::vector<engine::Ref<engine::GameObject>> loose;
  for (const auto& w : car->wheels) {
    ASSERT_TRUE(w->detachedWheel);
    EXPECT_EQ(w->detachedWheel->name, w->gameObject()->name + "'s Detached Wheel");
    EXPECT_FALSE(w->detachedWheel->activeSelf());
    loose.push_back(w->detachedWheel);
  }
  engine::Ref<engine::Transform> norm = car->norm;
  engine::Destroy(car->gameObject());
  rig.Steps(1);
  for (const auto& object : loose) EXPECT_FALSE(object);
  EXPECT_FALSE(norm);
}

/// "Tire Mark" objects under `parent`.
int Marks(engine::GameObject& parent) {
  int n = 0;
  for (engine::Transform* child : parent.transform()->children()) n += child->gameObject()->name == "Tire Mark" ? 1 : 0;
  return n;
}

TEST(Tyres, ASlideLaysMarksOnTheGroundAndNoneWithoutMarkMaterials) {
  for (bool materials : {true, false}) {
    SCOPED_TRACE(materials ? "with materials" : "without");
    VehicleRig rig;
    engine::GameObject* object =
        engine::Instantiate(vehicle_templates::kSedan, {0, 0.75f, 0}, engine::Quaternion::identity());
    auto* car = object->GetComponent<VehicleParent>();
    if (!materials) {
      for (const auto& w : car->wheels) {
        auto* marks = w->GetComponent<TireMarkCreate>();
        marks->tireMarkMaterials.clear();
        marks->rimMarkMaterials.clear();
      }
    }
    rig.Run(1.0);
    rig.DriveUpTo(*car, 12.0f);
    // Handbrake and a hard turn: the rear wheels slide.
    for (int i = 0; i < 40; ++i) {
      car->SetEbrake(1.0f);
      car->SetSteer(1.0f);
      rig.Steps(1);
    }
    EXPECT_EQ(Marks(*rig.ground) > 0, materials);
  }
}

}  // namespace
}  // namespace game::testing
