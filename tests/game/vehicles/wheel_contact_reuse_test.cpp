// A car standing still keeps its wheels' last ground contact for a few steps instead of
// casting every step; whatever may move the car or the ground under it casts again, and a
// car on moving ground follows it.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <functional>

#include "engine/physics/physics.h"
#include "engine/physics/rigidbody.h"
#include "game/vehicles/global_control.h"
#include "tests/game/vehicles/vehicle_rig.h"

namespace game::testing {
namespace {

using engine::Vector3;

uint64_t Casts(const VehicleParent& car) {
  uint64_t n = 0;
  for (const auto& w : car.wheels) n += w->groundCasts();
  return n;
}

// Probes in the steps recorded (a wheel probes when it is its group's turn).
uint64_t Probes(const ProbeWatch& watch) {
  uint64_t n = 0;
  for (const auto& step : watch.steps) {
    for (const bool probes : step) n += probes ? 1 : 0;
  }
  return n;
}

ProbeWatch* Watch(VehicleParent& car) {
  auto* watch = car.gameObject()->AddComponent<ProbeWatch>();
  watch->vp = &car;
  return watch;
}

TEST(WheelContactReuse, AStandingCarCastsSeldomAndStandsOnWhatACastWouldFind) {
  VehicleRig rig;
  VehicleParent* car = rig.Spawn(vehicle_templates::kSedan, {0, 0.75f, 0}, 0.0f, 3.0);
  ASSERT_NE(car, nullptr);
  ProbeWatch* watch = Watch(*car);
  rig.Steps(1);
  watch->steps.clear();
  const uint64_t before = Casts(*car);
  const float y = car->transform()->position().y;
  // The static world changing away from the car casts nothing again.
  engine::GameObject* sign = rig.Block("Sign", {30, 1, 0}, {1, 2, 1});
  for (int i = 0; i < 90; ++i) {
    sign->transform()->SetPosition({30, 1, static_cast<float>(i % 7)});
    rig.Steps(1);
  }
  const uint64_t casts = Casts(*car) - before;
  EXPECT_GT(casts, 0u);  // checked against the world now and then
  EXPECT_LE(casts * 5, Probes(*watch));
  EXPECT_NEAR(car->transform()->position().y, y, 0.002f);
  const int mask = GlobalControl::WheelCastMask();
  for (const auto& w : car->wheels) {
    EXPECT_TRUE(w->grounded);
    EXPECT_EQ(w->contactPoint.col.get(), rig.ground->GetComponent<engine::Collider>());
    // What the wheel stands on is where a cast along its ray lands.
    const Suspension& s = *VehicleRig::SuspensionOf(*w);
    engine::RaycastHit hit;
    ASSERT_TRUE(engine::Physics::Raycast(s.maxCompressPoint, s.springDirection, hit, 2.0f, mask,
                                         engine::QueryTriggerInteraction::Ignore));
    EXPECT_LT(Vector3::Distance(hit.point, w->contactPoint.point), 0.003f);
  }
}

TEST(WheelContactReuse, WhatMayMoveTheCarOrItsGroundCastsAgain) {
  struct Case {
    const char* what;
    std::function<void(VehicleRig&, VehicleParent&)> event;
    bool ownGround;  // the wheels stand on "Step" afterwards (else every probe casts)
    float groundY;   // its top
  };
  const Case cases[] = {
      {"knocked", [](VehicleRig&, VehicleParent& car) { car.rb->SetVelocity({1.0f, 0.0f, 0.0f}); }, false, 0.0f},
      {"a step slid under", [](VehicleRig& rig, VehicleParent&) { rig.Block("Step", {0, 0.05f, 0}, {8, 0.1f, 8}); },
       true, 0.1f},
      {"the ground moved", [](VehicleRig& rig, VehicleParent&) {
         rig.ground->name = "Step";
         rig.ground->transform()->SetPosition({0, -0.45f, 0});
       }, true, 0.05f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    VehicleRig rig;
    VehicleParent* car = rig.Spawn(vehicle_templates::kSedan, {0, 0.75f, 0}, 0.0f, 3.0);
    ASSERT_NE(car, nullptr);
    ProbeWatch* watch = Watch(*car);
    rig.Steps(10);  // reusing by now
    watch->steps.clear();
    const uint64_t before = Casts(*car);
    c.event(rig, *car);
    rig.Steps(2);  // each wheel's check group has its turn
    ASSERT_EQ(watch->steps.size(), 2u);
    for (size_t i = 0; i < car->wheels.size(); ++i) ASSERT_GT(watch->Turns(i), 0) << i;
    if (c.ownGround) {
      for (const auto& w : car->wheels) {
        ASSERT_NE(w->contactPoint.col.get(), nullptr);
        EXPECT_EQ(w->contactPoint.col->gameObject()->name, "Step");
        EXPECT_NEAR(w->contactPoint.point.y, c.groundY, 0.01f);
      }
    } else {
      EXPECT_EQ(Casts(*car) - before, Probes(*watch));
    }
  }
}

TEST(WheelContactReuse, ACarDrivingOffCastsAllTheWay) {
  VehicleRig rig;
  VehicleParent* car = rig.Spawn(vehicle_templates::kSedan, {0, 0.75f, 0}, 0.0f, 3.0);
  ASSERT_NE(car, nullptr);
  ProbeWatch* watch = Watch(*car);
  rig.Steps(10);
  // The engine takes a moment to pull: standing meanwhile, the car may reuse its contact.
  const float start = car->transform()->position().z;
  while (car->transform()->position().z - start < 0.05f && watch->steps.size() < 200) {
    car->SetAccel(1.0f);
    rig.Steps(1);
  }
  watch->steps.clear();
  const uint64_t before = Casts(*car);
  for (int i = 0; i < 40; ++i) {
    car->SetAccel(1.0f);
    rig.Steps(1);
  }
  EXPECT_EQ(Casts(*car) - before, Probes(*watch));
  EXPECT_GT(car->transform()->position().z - start, 1.0f);
}

TEST(WheelContactReuse, ACarOnRisingGroundRisesWithIt) {
  // A lift on a kinematic body and one moved by code: the car stands on each as it rises.
  for (const bool onBody : {true, false}) {
    SCOPED_TRACE(onBody ? "kinematic lift" : "static lift");
    VehicleRig rig;
    engine::GameObject* lift = rig.Block("Lift", {0, 0.1f, 0}, {10, 0.2f, 10});
    engine::Rigidbody* body = nullptr;
    if (onBody) {
      body = lift->AddComponent<engine::Rigidbody>();
      body->SetIsKinematic(true);
    }
    VehicleParent* car = rig.Spawn(vehicle_templates::kSedan, {0, 0.95f, 0}, 0.0f, 3.0);
    ASSERT_NE(car, nullptr);
    const float y = car->transform()->position().y;
    for (int i = 1; i <= 100; ++i) {
      const Vector3 at(0, 0.1f + 0.005f * static_cast<float>(i), 0);
      if (body != nullptr) {
        body->MovePosition(at);
      } else {
        lift->transform()->SetPosition(at);
      }
      rig.Steps(1);
    }
    rig.Run(1.0);  // the springs catch up
    EXPECT_NEAR(car->transform()->position().y - y, 0.5f, 0.01f);
    for (const auto& w : car->wheels) {
      ASSERT_NE(w->contactPoint.col.get(), nullptr);
      EXPECT_EQ(w->contactPoint.col->gameObject(), lift);
      EXPECT_NEAR(w->contactPoint.point.y, 0.7f, 0.02f);
    }
  }
}

TEST(WheelContactReuse, APushedCarCastsAsItGoesAndKeepsToTheGround) {
  VehicleRig rig;
  VehicleParent* car = rig.Spawn(vehicle_templates::kSedan, {0, 0.75f, 0}, 0.0f, 3.0);
  ASSERT_NE(car, nullptr);
  ProbeWatch* watch = Watch(*car);
  rig.Steps(10);
  // Leant on from behind: rolling off, then rolling on.
  auto push = [&] { car->rb->AddForce(car->transform()->forward() * 2.0f, engine::ForceMode::Acceleration); };
  for (int i = 0; i < 10; ++i) {
    push();
    rig.Steps(1);
  }
  watch->steps.clear();
  const uint64_t before = Casts(*car);
  for (int i = 0; i < 40; ++i) {
    push();
    rig.Steps(1);
  }
  EXPECT_EQ(Casts(*car) - before, Probes(*watch));
  EXPECT_GT(car->transform()->position().z, 0.5f);
  EXPECT_EQ(car->groundedWheels, static_cast<int32_t>(car->wheels.size()));
  for (const auto& w : car->wheels) {
    // The contact is under the wheel, not where the car stood.
    const Vector3 under = w->transform()->position();
    EXPECT_LT(std::fabs(w->contactPoint.point.z - under.z), 0.1f);
  }
}

}  // namespace
}  // namespace game::testing
