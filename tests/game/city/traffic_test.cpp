// Computer drivers on the harness: waypoint progress and braking into slower stretches,
// reversing out of a jam, setting upright, the police car's officer, the proxy mover,
// the spawners, the navigation-agent car and the culler.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "engine/core/core.h"
#include "engine/physics/physics.h"
#include "engine/physics/physics_enums.h"
#include "game/city/car_ai.h"
#include "game/city/car_culler.h"
#include "game/city/car_spawner.h"
#include "game/city/follow_ai.h"
#include "game/city/vehicle_linear_movement.h"
#include "game/city/vehicle_waypoint.h"
#include "game/scenes/vehicle_templates.h"
#include "game/vehicles/ground_surface_instance.h"
#include "game/vehicles/vehicle_parent.h"
#include "tests/game/city/people_city.h"
#include "tests/game/city/people_off.h"
#include "tests/game/city/traffic_off.h"

namespace game::testing {
namespace {

using engine::Vector3;

// The docks' north-south road: clear of the lanes near the spawn.
constexpr float kRoadX = 400.0f;

// Fixture for the driver tests: the booted city without its people, and the player beside the
// docks' road, where the test cars are created. Point() and Car() build the lane and the driver a
// test needs. The city's own traffic is left alone here; a test that needs an empty road switches
// it off itself.
struct Traffic : ::testing::Test {
  PeopleCity city;
  GameManager* hub = nullptr;
  AIManager* population = nullptr;

  void SetUp() override {
    ASSERT_TRUE(city.Ready());
    SwitchPeopleOff();
    hub = city.hub;
    population = city.population;
    // 20 m beside the road: near enough that culling does not switch the test cars off, yet out of
    // their lane.
    city.MovePlayer({kRoadX - 20.0f, 0.05f, 0.0f});
    city.Wait(1.0);
  }
  // The new point has no successor. The test links nextPoint itself, usually in a ring of two, so
  // that a driver has somewhere to go after each point.
  VehicleWaypoint* Point(const Vector3& at, float speed, float radius = 10.0f) {
    engine::GameObject* o = engine::GameObject::Create("Waypoint");
    o->transform()->SetPosition(at);
    auto* w = o->AddComponent<VehicleWaypoint>();
    w->speed = speed;
    w->radius = radius;
    return w;
  }
  // A sedan on the docks' road facing north with a driver heading for `target`.
  FollowAI* Car(float z, engine::Transform* target, float yaw = 0.0f, float roll = 0.0f) {
    // 3 m right of the road's middle, in line with the waypoints the tests place. The car starts a
    // little above the ground and drops onto its wheels.
    engine::GameObject* car = engine::Instantiate(vehicle_templates::kSedan, {kRoadX + 3.0f, 0.9f, z},
                                                  engine::Quaternion::Euler(0, yaw, roll));
    auto* ai = car->AddComponent<FollowAI>();
    ai->target = target;
    // One step, so the new components have started before the test looks at them. A null target is
    // allowed and leaves the driver without a destination.
    city.h.Step(1, kPeopleFrame);
    return ai;
  }
};

TEST_F(Traffic, ASlowerStretchBrakesAsManySecondsAsTheSpeedDrops) {
  VehicleWaypoint* a = Point({kRoadX + 3.0f, 0.1f, -100.0f}, 1.0f);
  VehicleWaypoint* b = Point({kRoadX + 3.0f, 0.1f, 100.0f}, 0.5f, 4.0f);
  a->nextPoint = b;
  b->nextPoint = a;
  // No target yet, so the car can settle without driving off. It stands at the first waypoint,
  // inside its radius of 10 m.
  FollowAI* ai = Car(-100.0f, nullptr);
  city.Wait(0.5);  // settles on its wheels
  ai->target = a->transform();
  VehicleParent* vp = ai->GetComponent<VehicleParent>();
  // The braking time depends on the speed at the moment the waypoint is passed, so the speed is
  // set right before that step.
  ai->GetComponent<engine::Rigidbody>()->SetVelocity({0, 0, 8.0f});
  city.h.Step(1, kPeopleFrame);
  EXPECT_EQ(ai->target.get(), b->transform());
  EXPECT_NEAR(ai->brakeTime, 2.0f, 0.05f);
  // The brake is a fifth of the seconds left: 2.0 s gives 0.4, after one second 1.0 s gives 0.2,
  // and it ends at 0. The throttle stays at the new stretch's 0.5 all along.
  EXPECT_NEAR(vp->brakeInput, 0.4f, 0.01f);
  EXPECT_NEAR(vp->accelInput, 0.5f, 1e-4f);
  city.Wait(1.0);
  EXPECT_NEAR(vp->brakeInput, 0.2f, 0.02f);
  EXPECT_NEAR(vp->accelInput, 0.5f, 1e-4f);
  // Brings the total just past 2 s, so the braking has to be over.
  city.Wait(1.05);
  EXPECT_EQ(vp->brakeInput, 0.0f);
  EXPECT_NEAR(vp->accelInput, 0.5f, 1e-4f);
}

TEST_F(Traffic, AStretchOfSpeedZeroStopsWithoutEndlessBraking) {
  VehicleWaypoint* a = Point({kRoadX + 3.0f, 0.1f, -60.0f}, 1.0f);
  VehicleWaypoint* b = Point({kRoadX + 3.0f, 0.1f, 60.0f}, 0.0f, 4.0f);
  a->nextPoint = b;
  b->nextPoint = a;
  FollowAI* ai = Car(-60.0f, a->transform());
  // Car() has already run one step, which may have passed the first point. The extra call does no
  // harm then: the second point is 120 m away with a radius of 4 m and cannot be passed too.
  ai->CheckWayPointProgress();
  EXPECT_EQ(ai->target.get(), b->transform());
  EXPECT_EQ(ai->speed, 0.0f);
  // A stretch of speed zero is a case of its own: the driver gets no braking time at all, and the
  // stop comes from the target speed of 0.
  EXPECT_EQ(ai->brakeTime, 0.0f);
}

TEST_F(Traffic, AStuckCarReversesThenIsPutBackUnlessItCameFromASpawner) {
  // A count of 1 lets the car be put back after reversing; -1, as on a spawner's cars, means
  // never.
  for (int32_t resets : {1, -1}) {
    SCOPED_TRACE(resets);
    VehicleWaypoint* a = Point({kRoadX + 3.0f, 0.1f, 80.0f}, 1.0f);
    VehicleWaypoint* b = Point({kRoadX + 3.0f, 0.1f, 150.0f}, 1.0f);
    a->nextPoint = b;
    b->nextPoint = a;
    // Either start is at least 100 m short of the first waypoint, so being put back there cannot
    // be mistaken for having driven there.
    const float z = resets > 0 ? -40.0f : -20.0f;
    FollowAI* ai = Car(z, a->transform());
    ai->resetReverseCount = resets;
    engine::Rigidbody* body = ai->GetComponent<engine::Rigidbody>();
    city.Wait(0.5);  // settles on its wheels
    // Freezing the body imitates a jam: the driver keeps giving throttle but the car does not
    // move.
    body->SetConstraints(engine::kFreezePosition | engine::kFreezeRotation);  // jammed
    VehicleParent* vp = ai->GetComponent<VehicleParent>();
    city.Wait(1.2);
    EXPECT_EQ(ai->reverseAttempts, 1);
    EXPECT_EQ(vp->brakeInput, 1.0f) << "reversing";
    EXPECT_EQ(vp->accelInput, 0.0f);
    body->SetConstraints(engine::kFreezeNone);
    city.Wait(0.01);
    body->SetConstraints(engine::kFreezePosition | engine::kFreezeRotation);
    city.Wait(2.0);
    // Despite its name this is the distance still left to the target point, so a small value means
    // the car was put there.
    const float moved = (ai->transform()->position() - a->transform()->position()).magnitude();
    if (resets > 0) {
      EXPECT_LT(moved, 1.5f) << "put at its target point";
      // The next waypoint lies due north, so a car turned towards it has a forward direction close
      // to +Z.
      EXPECT_GT(ai->transform()->forward().z, 0.99f) << "facing the next waypoint";
    } else {
      EXPECT_GT(moved, 50.0f) << "a spawner's car is never put back";
    }
    // Clears the road for the second round, which uses the same lane.
    engine::Destroy(ai->gameObject());
  }
}

TEST_F(Traffic, ACarUpsideDownIsSetUprightAndLifted) {
  VehicleWaypoint* a = Point({kRoadX + 3.0f, 0.1f, 150.0f}, 1.0f);
  // The point follows itself, so the driver has a next point even if it reaches this one.
  a->nextPoint = a;
  FollowAI* ai = Car(-70.0f, a->transform(), 0.0f, 180.0f);
  float lastY = ai->transform()->position().y;
  bool lifted = false;
  for (int i = 0; i < 250 && !lifted; ++i) {
    city.h.Step(1, kPeopleFrame);
    const float y = ai->transform()->position().y;
    // Compares with the previous step only. A rise of more than 0.8 m within one step marks the
    // lift, while a slow roll or bounce adds up over many steps and does not count.
    lifted = y - lastY > 0.8f;
    lastY = y;
  }
  EXPECT_TRUE(lifted);
  EXPECT_GT(ai->transform()->up().y, 0.99f);
}

TEST_F(Traffic, AShotOutOfficersCarKeepsFollowingThePoliceTarget) {
  engine::GameObject* car = engine::Instantiate("popoCar", {kRoadX + 3.0f, 0.9f, -120.0f}, engine::Quaternion::identity());
  ASSERT_NE(car, nullptr);
  FollowAI* ai = car->GetComponent<FollowAI>();
  // The driver takes its target from the hub, so this has to be set for the car to chase anyone.
  hub->policeTarget = hub->player->transform();
  city.Wait(10.5);
  ASSERT_TRUE(ai->popoAnim);
  // Counted first, because the city may already hold other ragdolls; only the difference belongs
  // to this officer.
  const size_t bodies = engine::GameObject::FindGameObjectsWithTag("Ragdoll").size();
  ai->TakeDamagePolice(100);
  EXPECT_FALSE(ai->target);
  EXPECT_FALSE(ai->popoAnim->gameObject()->activeSelf());
  const size_t afterOne = engine::GameObject::FindGameObjectsWithTag("Ragdoll").size();
  EXPECT_EQ(afterOne, bodies + 1) << "the officer's ragdoll";
  // A hit on an officer who is already down must not leave a second body.
  ai->TakeDamagePolice(100);  // a body already down
  EXPECT_EQ(engine::GameObject::FindGameObjectsWithTag("Ragdoll").size(), afterOne);
  city.Wait(1.0);
  EXPECT_EQ(ai->target.get(), hub->policeTarget.get()) << "renewed every second";
  // With the second before it this makes 10.5 s since the shot, by which time the officer is back
  // in his seat with 150 health.
  city.Wait(9.5);
  EXPECT_EQ(ai->health, 150);
  EXPECT_TRUE(ai->popoAnim->gameObject()->activeSelf());
}

TEST_F(Traffic, ASwitchedOffCarsProxyDrivesOnAlongTheLane) {
  VehicleWaypoint* a = Point({kRoadX + 3.0f, 0.1f, -30.0f}, 1.0f, 3.0f);
  VehicleWaypoint* b = Point({kRoadX + 3.0f, 0.1f, 60.0f}, 1.0f, 3.0f);
  a->nextPoint = b;
  b->nextPoint = a;
  engine::GameObject* car = engine::Instantiate("TrafficSedanRed", {kRoadX + 3.0f, 0.9f, -50.0f}, engine::Quaternion::identity());
  ASSERT_NE(car, nullptr);
  auto* ai = car->AddComponent<FollowAI>();
  ai->target = a->transform();
  city.h.Step(2, kPeopleFrame);
  VehicleParent* vp = car->GetComponent<VehicleParent>();
  ASSERT_TRUE(vp->vlm && vp->carLod);
  EXPECT_FALSE(vp->vlm->enabled()) << "waits while the car drives";
  // Far from the player the culling keeps it off.
  city.MovePlayer({kRoadX, 0.05f, 400.0f});
  vp->DisableMe();
  // Read after the switch, so the distance covers the proxy's own driving only.
  const Vector3 from = vp->carLod->transform()->position();
  city.Wait(1.0);
  const Vector3 proxy = vp->carLod->transform()->position();
  // At three quarters of 30 m/s the proxy covers 22.5 m in a second; the tolerance accepts 20 to
  // 25 m.
  EXPECT_NEAR(proxy.z - from.z, 30.0f * 0.75f, 2.5f);
  EXPECT_NEAR(proxy.y, 0.4f, 1e-3f);
  // The switched-off car is carried along 1 m above its proxy, so it can reappear where the proxy
  // has got to.
  EXPECT_NEAR((car->transform()->position() - (proxy + Vector3(0, 1, 0))).magnitude(), 0.0f, 1e-3f);
  city.Wait(1.0);
  // After two seconds the proxy is near z = -5: past the first point at -30, well short of the
  // second at 60. The driver's target has to change although its car is off.
  EXPECT_EQ(ai->target.get(), b->transform()) << "waypoints are passed while switched off";
}

// What the wheels find right below a point: 0 road, 1 grass, -1 nothing paved or grown.
int SurfaceBelow(const Vector3& at) {
  int best = -1;
  float nearest = 1e9f;
  // Starts 3 m above the point and reaches 7 m below it. All hits are looked at, so a collider
  // without a ground surface does not hide the road under it.
  for (const engine::RaycastHit& hit : engine::Physics::RaycastAll(at + Vector3(0, 3, 0), Vector3::down(), 10.0f)) {
    const auto* ground = hit.collider != nullptr ? hit.collider->GetComponent<GroundSurfaceInstance>() : nullptr;
    // The nearest ground wins whatever order the hits come in, so grass lying under a road is not
    // reported.
    if (ground != nullptr && hit.distance < nearest) {
      nearest = hit.distance;
      best = ground->surfaceType;
    }
  }
  return best;
}

TEST_F(Traffic, ACarTakesATurningCircleWithoutLeavingTheRoad) {
  // Other cars on the lane could block the circle or push the test car off the road.
  SwitchTrafficOff();
  // The north-south lane into the turning circle short of the spawn's crossing and out
  // along the other side.
  engine::GameObject* from = engine::GameObject::Find("LaneNorthSouth_3");
  ASSERT_NE(from, nullptr);
  VehicleWaypoint* first = from->GetComponent<VehicleWaypoint>();
  ASSERT_TRUE(first && first->nextPoint);
  // Near the circle, so culling does not switch the car off on its way.
  city.MovePlayer({30.0f, 0.05f, -70.0f});
  city.Wait(0.5);
  engine::GameObject* car = engine::Instantiate(vehicle_templates::kSedan, from->transform()->position() + Vector3(0, 0.8f, 0),
                                                engine::Quaternion::identity());
  auto* ai = car->AddComponent<FollowAI>();
  ai->target = first->nextPoint->transform();
  ai->resetReverseCount = -1;  // as a spawner's car: never put back
  std::vector<std::string> passed;
  int offRoad = 0;
  // At most 1500 steps of 0.02 s, which is 30 s of driving. The loop ends early once the last
  // waypoint of interest becomes the target.
  for (int i = 0; i < 50 * 30 && (passed.empty() || passed.back() != "LaneNorthSouth_9"); ++i) {
    city.h.Step(1, 0.02);
    // The counter only grows when the surface is not road, and only the first such place is
    // reported. One excursion thus gives one message with its position instead of hundreds.
    if (SurfaceBelow(car->transform()->position()) != 0 && offRoad++ == 0) {
      ADD_FAILURE() << "off the road at " << car->transform()->position().x << ", " << car->transform()->position().z;
    }
    // Records what the driver is heading for, so a name enters the list when the point becomes the
    // target, not when it is reached.
    const std::string at = ai->target ? ai->target->gameObject()->name : "";
    if (passed.empty() || passed.back() != at) passed.push_back(at);
  }
  EXPECT_EQ(offRoad, 0);
  // Round the circle and on along the lane after it.
  std::string route;
  for (const std::string& p : passed) route += p + " ";
  // The whole route goes into the failure message, as a missing name alone would not show where
  // the car went instead.
  for (const char* point : {"LaneNorthSouth_5", "LaneNorthSouth_7", "LaneNorthSouth_8", "LaneNorthSouth_9"}) {
    EXPECT_NE(std::find(passed.begin(), passed.end(), point), passed.end()) << point << " not in " << route;
  }
}

// A draw is set against the running sum of the weights. With {3, 1} the draws 0, 1 and 2 pick
// index 0 and draw 3 picks index 1. An index of weight 0 is never picked, and when all weights are
// 0 there is no draw to make.
TEST(CarSpawnerPick, EachIndexGetsExactlyItsWeightsShare) {
  struct Case {
    std::vector<int32_t> weights;
    std::vector<int> expected;  // the pick of each draw 0..total-1
  };
  const Case cases[] = {
      {{0, 5, 0}, {1, 1, 1, 1, 1}},
      {{3, 1}, {0, 0, 0, 1}},
      {{1, 0, 2}, {0, 2, 2}},
      {{0, 0}, {}},
  };
  engine::testing::Harness h;
  for (const Case& c : cases) {
    auto* spawner = engine::GameObject::Create("S")->AddComponent<CarSpawner>();
    spawner->spawnChances = c.weights;
    spawner->cars.assign(c.weights.size(), "Car");
    // The total has to match the number of expected picks, so every possible draw is covered
    // exactly once.
    ASSERT_EQ(spawner->TotalChance(), static_cast<int32_t>(c.expected.size()));
    for (size_t r = 0; r < c.expected.size(); ++r) EXPECT_EQ(spawner->PickIndex(static_cast<int32_t>(r)), c.expected[r]);
  }
}

TEST_F(Traffic, SpawnersMakeTheirCarsAndGoAway) {
  int made = 0;
  // The factories count through a reference to the local `made`, so the count covers cars from all
  // spawners of this test until it is reset.
  city.h.engine().RegisterTemplate("TestCar", [&made] {
    ++made;
    return engine::GameObject::Create("TestCar");
  });
  city.h.engine().RegisterTemplate("30TestCar", [&made] {
    ++made;
    return engine::GameObject::Create("30TestCar");
  });
  auto spawn = [&](std::vector<std::string> cars, std::vector<int32_t> weights, int32_t chance, bool withTarget) {
    engine::GameObject* spot = engine::GameObject::Create("Spawner");
    // Kept inactive while it is being filled in, so the spawner starts only when its cars, weights
    // and target are set.
    spot->SetActive(false);
    engine::GameObject::Create("Spot", spot->transform())->transform()->SetLocalPosition({5, 0, 0});
    auto* s = spot->AddComponent<CarSpawner>();
    s->cars = std::move(cars);
    s->spawnChances = std::move(weights);
    s->spawnChance = chance;
    if (withTarget) s->aiTarget = Point({0, 0, 0}, 1.0f)->transform();
    spot->SetActive(true);
    return s;
  };
  // "30" always makes its car, whatever the chance.
  for (int i = 0; i < 5; ++i) spawn({"30TestCar", "TestCar"}, {0, 100}, 0, false);
  EXPECT_EQ(made, 5);
  made = 0;
  // Emptied so that the line counted below can only come from the next spawner.
  city.h.ClearLog();
  spawn({"TestCar"}, {0}, 100, false);
  EXPECT_EQ(made, 0);
  EXPECT_EQ(city.Lines("CarSpawner: Spawner has no weighted car; nothing made"), 1);
  CarSpawner* driven = spawn({"TestCar"}, {1}, 100, true);
  ASSERT_EQ(made, 1);
  // The driver and its target are fetched before the step, because the spawner that holds them is
  // gone afterwards.
  FollowAI* ai = driven->ai.get();
  ASSERT_NE(ai, nullptr);
  const engine::Transform* first = driven->aiTarget.get();
  city.h.Step(1, kPeopleFrame);
  EXPECT_EQ(ai->target.get(), first);
  EXPECT_EQ(ai->resetReverseCount, -1);
  EXPECT_EQ(engine::GameObject::Find("Spawner"), nullptr) << "the spawner removes itself";
}

TEST_F(Traffic, TheAgentCarDrivesItsRouteLeavingTheLastPointOut) {
  // Replaces the city's own route, so the indexes below refer to these four marks only.
  population->carTargets.clear();
  for (int i = 0; i < 4; ++i) {
    engine::GameObject* mark = engine::GameObject::Create("Target" + std::to_string(i));
    mark->transform()->SetPosition({kRoadX + 3.0f, 0.1f, -100.0f + 10.0f * static_cast<float>(i)});
    population->carTargets.emplace_back(mark->transform());
  }
  engine::GameObject* car = engine::GameObject::Create("AgentCar");
  car->transform()->SetPosition({kRoadX + 3.0f, 0.1f, -110.0f});
  auto* agent = car->AddComponent<engine::NavMeshAgent>();
  agent->SetSpeed(8.0f);
  // Added after the agent and its speed, so the driver finds both when it starts.
  auto* brain = car->AddComponent<Car_AI>();
  city.h.Step(1, kPeopleFrame);
  EXPECT_EQ(brain->currTarId, 0);
  // Half of the 8 set above.
  EXPECT_EQ(agent->speed(), 4.0f) << "slow for the first 4 s";
  std::vector<int> visits{brain->currTarId};
  for (int i = 0; i < 5; ++i) {
    // Called directly, so the order of the route is checked without waiting for the car to arrive
    // anywhere.
    brain->MoveToNextPoint();
    visits.push_back(brain->currTarId);
  }
  // With four targets the index goes back to 0 after 2, so index 3 is never visited.
  EXPECT_EQ(visits, (std::vector<int>{0, 1, 2, 0, 1, 2}));
}

TEST_F(Traffic, TheCullerHidesItsCarUntilItGoes) {
  engine::GameObject* car = engine::GameObject::Create("Spare");
  auto* culler = engine::GameObject::Create("Culler")->AddComponent<CarCuller>();
  culler->car = car->transform();
  city.h.Step(1, kPeopleFrame);
  EXPECT_FALSE(car->activeSelf());
  car->transform()->SetPosition({1, 2, 3});
  // Leaves the culler time to follow; it takes over the position of its car although that car is
  // switched off.
  city.Wait(0.15);
  EXPECT_EQ(culler->transform()->position(), Vector3(1, 2, 3));
  engine::Destroy(culler->gameObject());
  // The car comes back on when the culler is destroyed, and the step lets that destruction take
  // effect.
  city.h.Step(1, kPeopleFrame);
  EXPECT_TRUE(car->activeSelf());
}

}  // namespace
}  // namespace game::testing
