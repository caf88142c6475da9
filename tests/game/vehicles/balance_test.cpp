// Two-wheel balance: the wheelie/stoppie limit on the pitch input and the target lean.

#include <gtest/gtest.h>

#include "game/vehicles/vehicle_balance.h"
#include "tests/game/vehicles/vehicle_rig.h"

namespace game::testing {
namespace {

// Checks two results of VehicleBalance: the pitch input it lets through and the target lean it
// derives from that input. The first test writes wheel count, pitch and speed straight into a root
// with no body, while the second spawns a bike on the ground and steers it through SetPitch.
// Negative pitch is nose up here.
TEST(Balance, OneWheelIgnoresPitchAndFastTwoWheelersTakeOnlyNoseUp) {
  struct Case {
    size_t wheels;
    float pitch, speed, actual;
  };
  // With the threshold at 5, a two-wheeler at 10 has pitch 1.0 cut to 0 but keeps -0.7, and at 2
  // it keeps 0.6. One wheel gives 0 either way.
  for (const Case& c : {Case{1, 1.0f, 0.0f, 0.0f}, Case{1, -1.0f, 0.0f, 0.0f}, Case{2, 1.0f, 10.0f, 0.0f},
                        Case{2, -0.7f, 10.0f, -0.7f}, Case{2, 0.6f, 2.0f, 0.6f}}) {
    SCOPED_TRACE(::testing::Message() << c.wheels << " wheels, pitch " << c.pitch << " at " << c.speed);
    VehicleRig rig;
    // A root without a body keeps the summary the test writes.
    engine::GameObject* bike = engine::GameObject::Create("Bike");
    auto* vp = bike->AddComponent<VehicleParent>();
    vp->PauseCulling();
    for (size_t i = 0; i < c.wheels; ++i) {
      engine::GameObject* w = engine::GameObject::Create("Wheel", bike->transform());
      w->SetActive(false);
      vp->wheels.push_back(w->AddComponent<Wheel>());
    }
    auto* balance = bike->AddComponent<VehicleBalance>();
    balance->endoSpeedThreshold = 5.0f;
    vp->pitchInput = c.pitch;
    vp->velMag = c.speed;
    rig.Steps(2);
    EXPECT_FLOAT_EQ(balance->actualPitchInput, c.actual);
  }
}

TEST(Balance, NoPitchInputLeansNothingWhateverTheExponent) {
  // An exponent of 0 is the edge case, since pow(0, 0) is 1 and would lean a bike nobody is
  // pitching.
  for (float exponent : {0.0f, 1.0f}) {
    SCOPED_TRACE(exponent);
    VehicleRig rig;
    VehicleParent* bike = rig.Spawn(vehicle_templates::kBike, {0, 0.6f, 0}, 0.0f, 0.1);
    auto* balance = bike->gameObject()->AddComponent<VehicleBalance>();
    balance->leanFactor = engine::Vector3(1, 0, 1);
    balance->pitchExponent = exponent;
    bike->SetPitch(0.0f);
    rig.Steps(3);
    ASSERT_GT(bike->groundedWheels, 0);
    EXPECT_EQ(balance->targetLean.y, 0.0f);
    bike->SetPitch(-0.5f);
    rig.Steps(1);
    EXPECT_LT(balance->targetLean.y, 0.0f);
  }
}

}  // namespace
}  // namespace game::testing
