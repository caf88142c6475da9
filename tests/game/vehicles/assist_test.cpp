// Steering and the driving assists: the speed limit on steering, the grounded factor of
// the drift assists, rolling an overturned car back, and probes that see no triggers.

#include <gtest/gtest.h>

#include <cmath>

#include "game/vehicles/steering_control.h"
#include "game/vehicles/vehicle_assist.h"
#include "game/vehicles/vehicle_step_order.h"
#include "tests/game/vehicles/vehicle_rig.h"

namespace game::testing {
namespace {

using engine::Vector3;

TEST(Steering, TheCurveLimitsSteeringBySpeed) {
  struct Case {
    float speed;
    bool applyInReverse;
    float share;
  };
  // The default curve: all of it at a standstill, a tenth at 30 m/s.
  for (const Case c : {Case{0.0f, true, 1.0f}, Case{15.0f, true, 0.55f}, Case{30.0f, true, 0.1f},
                       Case{-30.0f, true, 0.1f}, Case{-30.0f, false, 1.0f}}) {
    SCOPED_TRACE(::testing::Message() << c.speed << (c.applyInReverse ? " limited in reverse" : ""));
    VehicleRig rig;
    // A root without a body keeps the speed it is given.
    engine::GameObject* root = engine::GameObject::Create("Car");
    auto* vp = root->AddComponent<VehicleParent>();
    auto* steering = root->AddComponent<SteeringControl>();
    steering->applyInReverse = c.applyInReverse;
    rig.Steps(1);
    vp->localVelocity = Vector3(0, 0, c.speed);
    vp->SetSteer(0.8f);
    rig.Steps(1);
    EXPECT_NEAR(steering->steerAmount, 0.8f * c.share, 1e-4f);
  }
}

TEST(Steering, TheFrontWheelsTurnTowardTheSteering) {
  VehicleRig rig;
  VehicleParent* car = rig.Spawn(vehicle_templates::kSedan, {0, 0.75f, 0});
  car->SetSteer(1.0f);
  rig.Run(1.0);
  for (size_t i = 0; i < 2; ++i) {
    const Wheel* front = VehicleRig::WheelAt(*car, i);
    const Suspension* s = VehicleRig::SuspensionOf(*front);
    EXPECT_NEAR(s->steerAngle, 1.0f, 0.01f);
    // Rolling direction (+x of a right wheel is backwards, of a left one forwards).
    const Vector3 rolling = front->transform()->right() * s->flippedSideFactor * -1.0f;
    EXPECT_GT(Vector3::Dot(rolling, car->transform()->right()), 0.4f) << "turned to the right";
  }
  for (size_t i = 2; i < 4; ++i) EXPECT_EQ(VehicleRig::SuspensionOf(*VehicleRig::WheelAt(*car, i))->steerAngle, 0.0f);
}

TEST(Assist, BasedOnWheelsGroundedNeedsEveryWheelDown) {
  struct Case {
    bool basedOnWheels;
    bool wheelUp;
    float factor;
  };
  for (const Case c : {Case{true, false, 1.0f}, Case{true, true, 0.0f}, Case{false, true, 1.0f}}) {
    SCOPED_TRACE(::testing::Message() << c.basedOnWheels << c.wheelUp);
    VehicleRig rig;
    VehicleParent* car = rig.Spawn(vehicle_templates::kSedan, {0, 0.75f, 0});
    auto* assist = car->GetComponent<VehicleAssist>();
    assist->basedOnWheelsGrounded = c.basedOnWheels;
    if (c.wheelUp) {
      // A travel so short the wheel no longer reaches the ground.
      VehicleRig::SuspensionOf(*VehicleRig::WheelAt(*car, 0))->suspensionDistance = 0.01f;
    }
    rig.Steps(4);
    ASSERT_EQ(car->groundedWheels, c.wheelUp ? 3 : 4);
    EXPECT_EQ(assist->groundedFactor, c.factor);
  }
}

/// Pretends the root found a grounded wheel on a vehicle that has none.
class FakeGround : public engine::Component {
 public:
  static constexpr int kExecutionOrder = vehicle_order::kRoot + 1;
  engine::Ref<VehicleParent> vp;
  void FixedUpdate() override { vp->groundedWheels = 1; }
};

TEST(Assist, NoWheelsGiveAFactorOfNothing) {
  for (bool hover : {false, true}) {
    SCOPED_TRACE(hover ? "hover" : "wheels");
    VehicleRig rig;
    engine::GameObject* root = engine::GameObject::Create("Sled");
    root->transform()->SetPosition(Vector3(0, 3, 0));
    root->AddComponent<engine::BoxCollider>();
    root->AddComponent<engine::Rigidbody>();
    auto* vp = root->AddComponent<VehicleParent>();
    vp->hover = hover;
    auto* assist = root->AddComponent<VehicleAssist>();
    assist->basedOnWheelsGrounded = true;
    assist->driftSpinAssist = 1.0f;
    assist->driftPush = 1.0f;
    root->AddComponent<FakeGround>()->vp = vp;
    rig.Steps(3);
    EXPECT_EQ(assist->groundedFactor, 0.0f);
  }
}

TEST(Assist, ACarOnItsSideIsRolledBackOnlyWithASpeedThreshold) {
  struct Case {
    float threshold;
    bool rolledBack;
  };
  // 0 switches the roll-over off.
  for (const Case c : {Case{3.0f, true}, Case{0.0f, false}}) {
    SCOPED_TRACE(c.threshold);
    VehicleRig rig;
    engine::GameObject* object = engine::Instantiate(vehicle_templates::kSedan, {0, 1.0f, 0},
                                                     engine::Quaternion::Euler(0, 0, 90));
    auto* car = object->GetComponent<VehicleParent>();
    // Without rim spheres it lies flat on its flank, where it would stay by itself.
    for (const auto& w : car->wheels) {
      w->transform()->parent()->gameObject()->GetComponent<Suspension>()->generateHardCollider = false;
    }
    auto* assist = object->GetComponent<VehicleAssist>();
    assist->rollSpeedThreshold = c.threshold;
    rig.Run(0.3);
    ASSERT_EQ(car->groundedWheels, 0);
    ASSERT_LT(car->upDot, 0.2f) << "on its side";
    EXPECT_EQ(assist->rolledOver, c.rolledBack);
    bool sawWheels = false;
    for (double t = 0; t < 8.0 && !sawWheels; t += kStep) {
      rig.Steps(1);
      sawWheels = car->groundedWheels > 0;
    }
    EXPECT_EQ(sawWheels, c.rolledBack);
    if (c.rolledBack) {
      rig.Run(3.0);
      EXPECT_GT(car->upDot, 0.95f);
      EXPECT_FALSE(assist->rolledOver);
    } else {
      EXPECT_LT(car->upDot, 0.2f);
    }
  }
}

TEST(Assist, RollOverProbesSeeNoTriggerVolumes) {
  for (bool zone : {false, true}) {
    SCOPED_TRACE(zone ? "over a zone" : "over a slab");
    VehicleRig rig;
    // Held still on its side in the air, a metre over a zone or a slab, within the reach
    // of the probe along its right (now down).
    engine::GameObject* object = engine::Instantiate(vehicle_templates::kSedan, {0, 20.0f, 0},
                                                     engine::Quaternion::Euler(0, 0, 90));
    auto* car = object->GetComponent<VehicleParent>();
    object->GetComponent<engine::Rigidbody>()->SetIsKinematic(true);
    engine::GameObject* below = rig.Block("Below", {0, 18.8f, 0}, {12.0f, 0.5f, 12.0f});
    below->GetComponent<engine::BoxCollider>()->SetIsTrigger(zone);
    rig.Run(0.5);
    EXPECT_EQ(object->GetComponent<VehicleAssist>()->rolledOver, !zone);
    EXPECT_EQ(car->groundedWheels, 0);
  }
}

TEST(Assist, DownforcePressesHarderWithSpeed) {
  VehicleRig rig;
  VehicleParent* car = rig.Spawn(vehicle_templates::kSedan, {0, 0.75f, 0});
  const float resting = car->transform()->position().y;
  rig.DriveUpTo(*car, 18.0f);
  rig.Cruise(*car, 18.0f, 1.0);
  EXPECT_LT(car->transform()->position().y, resting - 0.005f);
}

}  // namespace
}  // namespace game::testing
