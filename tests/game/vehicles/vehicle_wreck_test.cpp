// Vehicle damage, the delayed explosion with its replacement car, and distance and
// view-angle culling, on a bare hub with a player standing at the origin facing +z.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/core/scene.h"
#include "engine/render/particle_system.h"
#include "game/city/ai_manager.h"
#include "game/city/follow_ai.h"
#include "game/city/mission.h"
#include "game/city/mission_control.h"
#include "game/city/race_manager.h"
#include "game/city/vehicle_waypoint.h"
#include "game/core/game_manager.h"
#include "game/fx/fx_manager.h"
#include "game/player/player_controller.h"
#include "tests/game/vehicles/vehicle_rig.h"

namespace game::testing {
namespace {

using engine::Vector3;

// The base constructor has already laid the ground and registered the vehicle templates, so a test
// can spawn cars as soon as this one returns. It adds the smoke effect and, unless told otherwise,
// the hub with its player.
struct WreckRig : VehicleRig {
  // Stays null with `withHub` false, so a test that fills the hub's car lists needs the default.
  GameManager* hub = nullptr;
  engine::ParticleSystem* smokeFire = nullptr;

  /// `withHub` false: no hub and no player, as on a match map.
  explicit WreckRig(bool withHub = true) {
    auto* fx = Manager<FxManager>("FxManager");
    // "Flames" has to stay the first child and start switched off: Flames() below reads child 0
    // and takes its switch as the sign of a burning car.
    h.engine().RegisterTemplate("SmokeFire", [] {
      engine::GameObject* smoke = engine::GameObject::Create("SmokeFire");
      smoke->AddComponent<engine::ParticleSystem>();
      engine::GameObject::Create("Flames", smoke->transform())->SetActive(false);
      return smoke;
    });
    // This copy stands on its own in the scene, switched off. Smokes() searches only below a car,
    // so it never counts this one.
    engine::GameObject* smoke = engine::Instantiate("SmokeFire");
    smoke->SetActive(false);
    smokeFire = smoke->GetComponent<engine::ParticleSystem>();
    fx->smokeFirePs = smokeFire;
    if (!withHub) return;
    hub = Manager<GameManager>("GameManager");
    // The player's object stays off: only its place and facing matter here.
    engine::GameObject* body = engine::GameObject::Create("Player");
    // Switched off before the controller is added, so the controller never sits on an active
    // object.
    body->SetActive(false);
    hub->player = body->AddComponent<PlayerController>();
  }

  // Counts by name prefix, so a copy with "(Clone)" after its name is found too, while the car's
  // other particle systems are left out. Inactive children are searched as well.
  static int Smokes(const VehicleParent& car) {
    int n = 0;
    for (const auto* ps : car.gameObject()->GetComponentsInChildren<engine::ParticleSystem>(true)) {
      n += ps->gameObject()->name.starts_with("SmokeFire") ? 1 : 0;
    }
    return n;
  }
  /// Scene roots called `name`.
  int Roots(const std::string& name) {
    // The whole name must match, so callers looking for spawned copies add "(Clone)" themselves.
    int n = 0;
    for (const engine::GameObject* g : h.engine().activeScene()->GetRootGameObjects()) n += g->name == name ? 1 : 0;
    return n;
  }
  // A car without a fire effect, or with one that has no children, counts as not burning. The
  // child's own switch is read, so a parent that is off does not change the answer.
  static bool Flames(const VehicleParent& car) {
    const engine::ParticleSystem* ps = car.fire.get();
    return ps != nullptr && ps->transform()->childCount() > 0 && ps->transform()->GetChild(0)->gameObject()->activeSelf();
  }
};

TEST(VehicleWreck, SmokeBelowAHundredFlamesAtZeroAndTheExplosionTwoToSevenSecondsLater) {
  struct Case {
    int32_t damage;
    int smokes;
    int fireLevel;
  };
  // From a full health of 1000, a hit of 900 leaves exactly 100 and no smoke, 901 leaves 99 and
  // smoke, and 1000 leaves 0 and flames.
  for (const Case& c : {Case{900, 0, 0}, Case{901, 1, 1}, Case{1000, 1, 2}}) {
    SCOPED_TRACE(c.damage);
    WreckRig rig(false);
    VehicleParent* car = rig.Spawn(vehicle_templates::kSedan, {0, 0.75f, 0}, 0.0f, 0.1);
    // Gathered before the hit, so the check after the blast does not depend on what the car's
    // wheel list holds by then.
    std::vector<engine::GameObject*> wheelObjects;
    for (const auto& w : car->wheels) wheelObjects.push_back(w->gameObject());
    car->TakeDamage(c.damage);
    // In the other two cases this hit is zero, which keeps the health exactly on the edge being
    // tested.
    car->TakeDamage(c.damage == 901 ? 1 : 0);  // a second small hit adds no second smoke
    rig.Steps(1);
    EXPECT_EQ(WreckRig::Smokes(*car), c.smokes);
    EXPECT_EQ(car->fireLevel, c.fireLevel);
    EXPECT_EQ(WreckRig::Flames(*car), c.fireLevel == 2);
    EXPECT_EQ(car->IsInvoking("ExplodeCar"), c.fireLevel == 2);
    if (c.fireLevel != 2) continue;
    // With the step above this makes 1.97 s, just short of the earliest explosion at 2 s. The next
    // run brings it to 7.07 s, just past the latest at 7 s.
    rig.Run(1.95);
    EXPECT_FALSE(car->Exploded());
    rig.Run(5.1);
    ASSERT_TRUE(car->Exploded());
    for (const engine::GameObject* w : wheelObjects) EXPECT_FALSE(w->activeSelf());
    EXPECT_FALSE(car->enabled());
  }
}

TEST(VehicleWreck, HeavyAndExplodedVehiclesIgnoreDamage) {
  WreckRig rig;
  VehicleParent* truck = rig.Spawn(vehicle_templates::kTruck, {10, 1.0f, 0}, 0.0f, 0.1);
  // Guards the setup: the truck is here as a vehicle with more than six wheels, and 5000 is five
  // times the health it must keep.
  ASSERT_GT(truck->wheels.size(), 6u);
  truck->TakeDamage(5000);
  EXPECT_EQ(truck->carHealth, 1000);
  EXPECT_EQ(truck->fireLevel, 0);

  // The cheat blows a sound car up directly; its own blast and later ones leave it alone.
  VehicleParent* car = rig.Spawn(vehicle_templates::kSedan, {0, 0.75f, 10}, 0.0f, 0.1);
  car->ExplodeCar();
  ASSERT_TRUE(car->Exploded());
  // A direct explosion leaves the health untouched, so Exploded() and not the health tells a wreck
  // from a sound car.
  EXPECT_EQ(car->carHealth, 1000);
  car->TakeDamage(1000);
  EXPECT_EQ(car->carHealth, 1000);
  EXPECT_EQ(car->fireLevel, 0);
  EXPECT_FALSE(car->IsInvoking("ExplodeCar"));
  // Longer than the longest countdown of seven seconds, so one started by mistake would have run
  // out by now.
  rig.Run(8.0);
  EXPECT_EQ(car->fireLevel, 0);
}

TEST(VehicleWreck, ABurningCarBlownUpByTheCheatExplodesOnceAndCancelsItsCalls) {
  WreckRig rig;
  // With a single entry the replacement is a bike whichever entry is picked, so it can be looked
  // up by name.
  rig.hub->aiCars = {vehicle_templates::kBike};
  std::vector<VehicleWaypoint*> lane;
  for (int i = 0; i < 5; ++i) {
    auto* wp = engine::GameObject::Create("WP" + std::to_string(i))->AddComponent<VehicleWaypoint>();
    wp->transform()->SetPosition({40.0f + 10.0f * static_cast<float>(i), 1.0f, 60.0f});
    // Each point is linked from the one before it, so the fifth has no next point and ends the
    // lane.
    if (i > 0) lane[static_cast<size_t>(i - 1)]->nextPoint = wp;
    lane.push_back(wp);
  }
  engine::GameObject* object = engine::Instantiate(vehicle_templates::kSedan, {0, 0.75f, 30}, engine::Quaternion::identity());
  object->AddComponent<FollowAI>()->target = lane[0]->transform();
  rig.Steps(2);
  VehicleParent* car = object->GetComponent<VehicleParent>();
  ASSERT_TRUE(car->IsNPC);
  car->IncreaseRD();
  car->TakeDamage(1000);
  // Makes sure a countdown is pending; otherwise the loop below could pass for "ExplodeCar" with
  // nothing to cancel.
  ASSERT_TRUE(car->IsInvoking("ExplodeCar"));
  car->ExplodeCar();
  for (const char* name : {"ExplodeCar", "Culling", "IncreaseRD", "DecreaseRD", "Honk"}) {
    EXPECT_FALSE(car->IsInvoking(name)) << name;
  }
  // If the countdown had survived the cheat, it would have fired within these eight seconds and
  // could have left a second bike.
  rig.Run(8.0);
  EXPECT_EQ(rig.Roots(std::string(vehicle_templates::kBike) + "(Clone)"), 1);
  // The new traffic car stands three waypoints ahead and heads for the next one.
  engine::GameObject* fresh = engine::GameObject::Find(std::string(vehicle_templates::kBike) + "(Clone)");
  ASSERT_NE(fresh, nullptr);
  const FollowAI* ai = fresh->GetComponent<FollowAI>();
  ASSERT_NE(ai, nullptr);
  // The wreck was heading for lane[0], so three further on is lane[3], and the target after that
  // is lane[4], the last point.
  EXPECT_EQ(ai->target.get(), lane[4]->transform());
}

TEST(VehicleWreck, ReplacementsByKind) {
  struct Case {
    const char* name;
    bool taxi, delivery, traffic;
    int lane;          // waypoints in the traffic car's lane
    bool hasGarage;    // garage entries 28 and 56 exist
    int replacements;  // new Bike copies
  };
  for (const Case& c : {Case{"taxi", true, false, false, 0, true, 1}, Case{"taxi without garage", true, false, false, 0, false, 0},
                        Case{"parked", false, false, false, 0, true, 0}, Case{"delivery", false, true, false, 0, true, 1},
                        Case{"delivery without garage", false, true, false, 0, false, 0},
                        Case{"short lane", false, false, true, 2, true, 1}, Case{"long lane", false, false, true, 6, true, 1},
                        Case{"no lane", false, false, true, 0, true, 0}}) {
    SCOPED_TRACE(c.name);
    WreckRig rig;
    if (c.hasGarage) {
      // 57 entries make index 56 the last valid one. All the others are sedans, so a replacement
      // taken from a wrong index would not be counted as a bike.
      rig.hub->garageCars.assign(57, vehicle_templates::kSedan);
      rig.hub->garageCars[28] = rig.hub->garageCars[56] = vehicle_templates::kBike;
    }
    // Filled in every case, so the rows without a garage also show that a taxi or a delivery car
    // does not fall back on the traffic list.
    rig.hub->aiCars = {vehicle_templates::kBike};
    auto* population = rig.Manager<AIManager>("AIManager");
    population->taxiSpawnPoint = engine::GameObject::Create("TaxiSpawn")->transform();
    // The taxi point, the delivery point and the lane lie far apart, so the position of the new
    // car tells which rule placed it.
    population->taxiSpawnPoint->SetPosition({-50, 1, 50});
    auto* story = rig.Manager<MissionControl>("MissionControl");
    story->kirilCarLocation = engine::GameObject::Create("KirilCar")->transform();
    story->kirilCarLocation->SetPosition({50, 1, -50});
    auto* giver = engine::GameObject::Create("Mission")->AddComponent<Mission>();
    auto* race = engine::GameObject::Create("Race")->AddComponent<RaceManager>();
    // The delivery case follows this chain from the story to its first mission and that mission's
    // first race, whose car must become the replacement.
    giver->races = {race};
    story->missions = {giver};
    engine::GameObject* object = engine::Instantiate(vehicle_templates::kSedan, {0, 0.75f, 20}, engine::Quaternion::identity());
    VehicleWaypoint* last = nullptr;
    std::vector<VehicleWaypoint*> points;
    if (c.traffic) {
      auto* ai = object->AddComponent<FollowAI>();
      for (int i = 0; i < c.lane; ++i) {
        auto* wp = engine::GameObject::Create("WP")->AddComponent<VehicleWaypoint>();
        wp->transform()->SetPosition({30.0f, 1.0f, 40.0f + 10.0f * static_cast<float>(i)});
        // The first point becomes the car's target and later ones hang off the point before. With
        // a lane of 0 the car is traffic but has no target, and nothing replaces it.
        if (last != nullptr) last->nextPoint = wp; else ai->target = wp->transform();
        last = wp;
        points.push_back(wp);
      }
    }
    VehicleParent* car = object->GetComponent<VehicleParent>();
    car->crazyTaxi = c.taxi;
    car->carToDeliver = c.delivery;
    rig.Steps(2);
    car->ExplodeCar();
    // The second call must do nothing, or the cases that expect one replacement would find two.
    car->ExplodeCar();
    rig.Steps(2);
    const std::string bike = std::string(vehicle_templates::kBike) + "(Clone)";
    EXPECT_EQ(rig.Roots(bike), c.replacements);
    const engine::GameObject* fresh = engine::GameObject::Find(bike);
    // Also leaves when the expected copy is missing: the count has already failed by then, and the
    // lines below would follow a null pointer.
    if (c.replacements == 0 || fresh == nullptr) continue;
    const Vector3 at = fresh->transform()->position();
    if (c.taxi) {
      EXPECT_LT((at - Vector3(-50, 1, 50)).magnitude(), 1.0f);
    }
    if (c.delivery) {
      EXPECT_LT((at - Vector3(50, 1, -50)).magnitude(), 1.0f);
      EXPECT_TRUE(fresh->GetComponent<VehicleParent>()->carToDeliver);
      EXPECT_EQ(race->car.get(), fresh->transform()) << "the first race starts with it";
    }
    // The case without a lane has left the loop by now, so `last` is set and `points.size() - 1`
    // cannot wrap around.
    if (c.traffic) {
      // Only the two-point lane gets here: min(3, 1) gives points[1], its last. The six-point lane
      // gives points[3], with points[4] as the next target.
      if (c.lane <= 4) {
        EXPECT_LT((at - last->transform()->position()).magnitude(), 1.0f);
      }
      // Three waypoints past its target, or the lane's last.
      const VehicleWaypoint* ahead = points[std::min<size_t>(3, points.size() - 1)];
      EXPECT_LT((at - ahead->transform()->position()).magnitude(), 1.0f);
      if (c.lane > 4) {
        EXPECT_EQ(fresh->GetComponent<FollowAI>()->target.get(), points[4]->transform()) << "heading for the next";
      }
    }
  }
}

TEST(VehicleCulling, DistanceAndViewAngleTable) {
  struct Case {
    const char* name;
    Vector3 at;
    bool traffic;
    bool startOn;
    bool on;
  };
  // At 14 m behind, a parked car keeps whichever state it had. From the third row on, the start
  // and the expected state differ, so passing takes a real switch. Traffic comes on even behind
  // the player, but beyond 200 m both kinds go off.
  for (const Case& c : {Case{"parked 14 m behind, on", {0, 0.75f, -14}, false, true, true},
                        Case{"parked 14 m behind, off", {0, 0.75f, -14}, false, false, false},
                        Case{"parked 16 m behind", {0, 0.75f, -16}, false, true, false},
                        Case{"parked 50 m ahead, off", {0, 0.75f, 50}, false, false, true},
                        Case{"traffic 100 m behind, off", {0, 0.75f, -100}, true, false, true},
                        Case{"traffic 201 m ahead", {0, 0.75f, 201}, true, true, false},
                        Case{"parked 201 m ahead", {0, 0.75f, 201}, false, true, false}}) {
    SCOPED_TRACE(c.name);
    WreckRig rig;
    engine::GameObject* object = engine::Instantiate(vehicle_templates::kSedan, c.at, engine::Quaternion::identity());
    // The component alone, without a target, is enough for the car to be culled as traffic.
    if (c.traffic) object->AddComponent<FollowAI>();
    rig.Steps(2);
    // Set after the first steps because culling may already have switched the car in them.
    object->SetActive(c.startOn);
    // Ten steps. Cars that start off must come back on within them, so the check has to keep
    // running while the car's object is inactive.
    rig.Run(0.2);
    EXPECT_EQ(object->activeSelf(), c.on);
  }
}

TEST(VehicleCulling, ATrafficCarSwitchedOnAgainCullsThirtyMetresFurtherForThreeSeconds) {
  WreckRig rig;
  // 215 m lies between the normal 200 and the extended 230, so the car goes off only if the longer
  // range is not in force from the start.
  engine::GameObject* object = engine::Instantiate(vehicle_templates::kSedan, {0, 0.75f, 215}, engine::Quaternion::identity());
  object->AddComponent<FollowAI>();
  engine::GameObject* proxy = engine::GameObject::Create("Lod", object->transform());
  VehicleParent* car = object->GetComponent<VehicleParent>();
  // Assigned before the first steps, because the car is culled during them and must let go of its
  // proxy then.
  car->carLod = proxy;
  rig.Steps(2);
  ASSERT_FALSE(object->activeSelf());  // 215 m: beyond 200
  // The proxy has to leave the car as it goes off, since a child of an inactive object is inactive
  // too.
  EXPECT_EQ(proxy->transform()->parent(), nullptr);
  // The proxy drove back within range: the car comes back on at the proxy.
  proxy->transform()->SetPosition({0, 0, 150});
  object->transform()->SetPosition({0, 0.75f, 150});  // the proxy mover carries the car along
  rig.Run(0.1);
  ASSERT_TRUE(object->activeSelf());
  EXPECT_EQ(car->renderDistance, 230);
  // While the longer range lasts, the springs do not apply their force at the ground contact; both
  // settings go back together after three seconds.
  for (const auto& w : car->wheels) EXPECT_FALSE(w->suspensionParent->applyForceAtGroundContact);
  EXPECT_NE(proxy->transform()->parent(), nullptr);
  // The car came on at some point in the last 0.1 s, so at least 3.1 s have passed since then when
  // the range is read again.
  rig.Run(3.1);
  EXPECT_EQ(car->renderDistance, 200);
  for (const auto& w : car->wheels) EXPECT_TRUE(w->suspensionParent->applyForceAtGroundContact);
}

TEST(VehicleCulling, WithoutTheHubNothingIsCulledAndALethalHitAddsNoStrike) {
  WreckRig rig(false);
  // 500 m is far beyond the 200 m at which a car is culled when there is a hub, and half a second
  // gives culling time to act.
  VehicleParent* car = rig.Spawn(vehicle_templates::kSedan, {0, 0.75f, 500}, 0.0f, 0.5);
  EXPECT_TRUE(car->gameObject()->activeSelf());
  car->TakeDamage(1000);
  // Past the longest countdown of seven seconds, so the car must have exploded whatever delay was
  // drawn.
  rig.Run(7.5);
  EXPECT_TRUE(car->Exploded());
  EXPECT_FALSE(rig.h.Logged("strikes"));
}

}  // namespace
}  // namespace game::testing
