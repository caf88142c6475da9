// The hover points: no ground within reach gives no force, ground within reach lifts,
// and a height of 0 reads as fully stretched.

#include <gtest/gtest.h>

#include "engine/physics/rigidbody.h"
#include "game/vehicles/hover_wheel.h"
#include "tests/game/vehicles/vehicle_rig.h"

namespace game::testing {
namespace {

TEST(Hover, APointLiftsOnlyWithGroundWithinItsHeight) {
  struct Case {
    float height;        // of the body above the ground
    float hoverDistance;
    bool grounded;
    float compression;
    bool lifted;
  };
  for (const Case& c : {Case{50.0f, 2.0f, false, 1.0f, false}, Case{1.0f, 2.0f, true, 0.5f, true},
                        Case{1.0f, 0.0f, false, 1.0f, false}}) {
    SCOPED_TRACE(::testing::Message() << c.height << " m up, hover " << c.hoverDistance);
    VehicleRig rig;
    engine::GameObject* car = engine::GameObject::Create("Hover");
    car->transform()->SetPosition({0, c.height, 0});
    auto* body = car->AddComponent<engine::Rigidbody>();
    auto* vp = car->AddComponent<VehicleParent>();
    vp->hover = true;
    vp->PauseCulling();
    auto* point = engine::GameObject::Create("Point", car->transform())->AddComponent<HoverWheel>();
    point->hoverDistance = c.hoverDistance;
    point->doFloat = true;
    point->floatForce = 30.0f;
    vp->hoverWheels.push_back(point);
    rig.Steps(2);
    EXPECT_EQ(point->grounded, c.grounded);
    EXPECT_NEAR(point->compression, c.compression, 0.05f);
    const float before = body->velocity().y;
    rig.Steps(5);
    // Free fall loses 0.1 s × 9.81 m/s²; a lifted body gains.
    if (c.lifted) {
      EXPECT_GT(body->velocity().y, before);
    } else {
      EXPECT_NEAR(body->velocity().y - before, -0.981f, 0.05f);
    }
  }
}

}  // namespace
}  // namespace game::testing
