// A car left standing with nobody at its controls lets its body sleep where it stands,
// and whatever would move it (input, a knock, a push, the ground changing under it, a
// script placing it) wakes it to drive, roll or settle as an awake car does.

#include <gtest/gtest.h>

#include <functional>

#include "engine/physics/rigidbody.h"
#include "tests/game/vehicles/vehicle_rig.h"

namespace game::testing {
namespace {

using engine::Vector3;

TEST(VehicleRest, AParkedCarSleepsWhereItStoodAndItsWheelsStayPut) {
  VehicleRig rig;
  VehicleParent* car = rig.Spawn(vehicle_templates::kSedan, {0, 0.75f, 0}, 0.0f, 1.0);
  ASSERT_NE(car, nullptr);
  EXPECT_FALSE(car->rb->IsSleeping()) << "still settling";
  const Vector3 at = car->transform()->position();
  rig.Run(3.0);
  ASSERT_TRUE(car->rb->IsSleeping());
  EXPECT_LT(Vector3::Distance(car->transform()->position(), at), 0.005f);
  const Wheel& wheel = *car->wheels.front();
  const Vector3 place = wheel.transform()->localPosition();
  const engine::Quaternion spin = wheel.rim->localRotation();
  // Asleep it stays asleep: its own springs and tyres do not keep waking it.
  rig.Run(5.0);
  EXPECT_TRUE(car->rb->IsSleeping());
  EXPECT_LT(Vector3::Distance(car->transform()->position(), at), 0.005f);
  EXPECT_EQ(car->groundedWheels, static_cast<int32_t>(car->wheels.size()));
  EXPECT_LT(Vector3::Distance(wheel.transform()->localPosition(), place), 1e-5f);
  EXPECT_LT(engine::Quaternion::Angle(wheel.rim->localRotation(), spin), 0.01f);
}

TEST(VehicleRest, EveryVehicleSetDownOnFlatGroundComesToRestAndSleeps) {
  struct Case {
    const char* vehicle;
    // Set down this high, a little above where it stands on its springs.
    float height;
  };
  // The truck's eight wheels on long levers once rocked nose to tail for ever.
  const Case cases[] = {{vehicle_templates::kSedan, 0.8f},
                        {vehicle_templates::kRocketCar, 0.8f},
                        {vehicle_templates::kTruck, 1.0f},
                        {vehicle_templates::kBike, 0.8f}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.vehicle);
    VehicleRig rig;
    VehicleParent* car = rig.Spawn(c.vehicle, {0, c.height, 0}, 0.0f, 0.0);
    ASSERT_NE(car, nullptr);
    rig.Run(3.0);
    EXPECT_TRUE(car->rb->IsSleeping()) << "pitch rate " << car->rb->angularVelocity().x;
    const Vector3 at = car->transform()->position();
    const engine::Quaternion facing = car->transform()->rotation();
    rig.Run(5.0);
    EXPECT_TRUE(car->rb->IsSleeping());
    EXPECT_LT(Vector3::Distance(car->transform()->position(), at), 0.005f);
    EXPECT_LT(engine::Quaternion::Angle(car->transform()->rotation(), facing), 0.05f) << "still rocking";
    EXPECT_GT(car->upDot, 0.99f);
    EXPECT_EQ(car->groundedWheels, static_cast<int32_t>(car->wheels.size()));
  }
}

TEST(VehicleRest, WhatWouldMoveASleepingCarWakesIt) {
  struct Case {
    const char* what;
    // Done every step for `steps` steps once the car sleeps.
    std::function<void(VehicleRig&, VehicleParent&)> event;
    int steps;
    // Checked after the steps and a second more.
    std::function<void(VehicleParent&)> check;
  };
  const Case cases[] = {
      {"the throttle", [](VehicleRig&, VehicleParent& car) { car.SetAccel(1.0f); }, 100,
       [](VehicleParent& car) { EXPECT_GT(car.transform()->position().z, 2.0f); }},
      {"the steering", [](VehicleRig&, VehicleParent& car) { car.SetSteer(1.0f); }, 1,
       [](VehicleParent&) {}},
      {"a knock", [](VehicleRig&, VehicleParent& car) { car.rb->SetVelocity({0, 0, 3.0f}); }, 1,
       [](VehicleParent& car) { EXPECT_GT(car.transform()->position().z, 0.5f); }},
      {"a push", [](VehicleRig&, VehicleParent& car) {
         car.rb->AddForce({0, 0, 4.0f}, engine::ForceMode::Acceleration);
       }, 50, [](VehicleParent& car) { EXPECT_GT(car.transform()->position().z, 0.5f); }},
      {"a step slid under", [](VehicleRig& rig, VehicleParent& car) {
         if (engine::GameObject::Find("Step") == nullptr) rig.Block("Step", {0, 0.1f, 0}, {8, 0.2f, 8});
         (void)car;
       }, 1, [](VehicleParent& car) {
         for (const auto& w : car.wheels) {
           ASSERT_NE(w->contactPoint.col.get(), nullptr);
           EXPECT_EQ(w->contactPoint.col->gameObject()->name, "Step");
         }
       }},
      {"set down higher", [](VehicleRig&, VehicleParent& car) {
         car.transform()->SetPosition(car.transform()->position() + Vector3(0, 0.5f, 0));
       }, 1, [](VehicleParent& car) {
         // It drops back onto its springs, where it stood before.
         EXPECT_LT(car.transform()->position().y, 0.9f);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    VehicleRig rig;
    VehicleParent* car = rig.Spawn(vehicle_templates::kSedan, {0, 0.75f, 0}, 0.0f, 4.0);
    ASSERT_NE(car, nullptr);
    ASSERT_TRUE(car->rb->IsSleeping());
    const float y = car->transform()->position().y;
    for (int i = 0; i < c.steps; ++i) {
      c.event(rig, *car);
      rig.Steps(1);
      if (i == 0) {
        EXPECT_FALSE(car->rb->IsSleeping());
      }
    }
    car->SetAccel(0.0f);
    car->SetSteer(0.0f);
    rig.Run(1.0);
    c.check(*car);
    EXPECT_EQ(car->groundedWheels, static_cast<int32_t>(car->wheels.size()));
    EXPECT_GT(car->transform()->position().y, y - 0.05f) << "held up by its springs";
  }
}

TEST(VehicleRest, ACarOnABodyOrWithALooseWheelNeverSleeps) {
  for (const bool onBody : {true, false}) {
    SCOPED_TRACE(onBody ? "on a kinematic body" : "a wheel off");
    VehicleRig rig;
    if (onBody) {
      engine::GameObject* deck = rig.Block("Deck", {0, 0.1f, 0}, {10, 0.2f, 10});
      deck->AddComponent<engine::Rigidbody>()->SetIsKinematic(true);
    }
    VehicleParent* car = rig.Spawn(vehicle_templates::kSedan, {0, onBody ? 0.95f : 0.75f, 0}, 0.0f, 1.0);
    ASSERT_NE(car, nullptr);
    if (!onBody) car->wheels.front()->Detach();
    rig.Run(4.0);
    EXPECT_FALSE(car->rb->IsSleeping());
  }
}

}  // namespace
}  // namespace game::testing
