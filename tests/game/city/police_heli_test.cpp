// The police helicopter on the harness: its speed over a player on foot, the laser, body
// and pilot kills, the strikes, its collisions, the idle point and the freeze.

#include <gtest/gtest.h>

#include <string>

#include "engine/core/core.h"
#include "engine/physics/collision.h"
#include "game/city/follow_ai.h"
#include "game/city/police_helicopter.h"
#include "game/fx/fx_manager.h"
#include "game/player/player_controller.h"
#include "tests/game/city/people_city.h"
#include "tests/game/city/people_off.h"
#include "tests/game/city/traffic_off.h"

namespace game::testing {
namespace {

using engine::Vector3;

// Checks police helicopters one at a time by letting frames run or by calling their damage,
// collision and shooting methods directly. The setup switches people and traffic off and makes the
// player the police's target, so every helicopter made here has someone to chase. Each one is
// created above the player, entered in the manager's list of active helicopters and given one
// frame before a test touches it. Strikes are not read from a field but counted from log lines, so
// the tests that count them clear the log first.
struct Heli : ::testing::Test {
  PeopleCity city;
  GameManager* hub = nullptr;
  AIManager* police = nullptr;

  void SetUp() override {
    ASSERT_TRUE(city.Ready());
    SwitchPeopleOff();
    SwitchTrafficOff();
    hub = city.hub;
    police = city.population;
    hub->policeTarget = hub->player->transform();
  }
  // A chasing helicopter `height` metres above the player.
  PoliceHelicopter* Chopper(float height) {
    const Vector3 at = city.PlayerAt() + Vector3(0.0f, height, 0.0f);
    engine::GameObject* o = engine::Instantiate("policeHeli", at, engine::Quaternion::identity());
    auto* heli = o->GetComponent<PoliceHelicopter>();
    // Created without the manager's own spawner, so it has to be listed by hand; the idle test
    // later looks for it at the end of this list.
    police->activeHelis.emplace_back(o->transform());
    heli->heliHeight = 20.0f;
    city.h.Step(1, kPeopleFrame);
    return heli;
  }
  // The collision is empty, so the outcome rests on the helicopter's own state and not on what it
  // struck.
  static void Bump(PoliceHelicopter& heli) { heli.OnCollisionEnter(engine::Collision{}); }
  int TwoStrikeCrimes() const { return city.Lines("GameManager: a crime of 2 strikes"); }
};

TEST_F(Heli, OverAPlayerOnFootItSlowsToThreeAndAimsItsLaser) {
  PoliceHelicopter* heli = Chopper(25.0f);
  hub->InTheCar = false;
  city.Wait(0.5);
  EXPECT_EQ(heli->speed, 3.0f);
  ASSERT_TRUE(heli->laser);
  EXPECT_TRUE(heli->laser->enabled()) << "within 70 m";
  EXPECT_EQ(heli->laser->positionCount(), 2);
  // 120 m along and 20 m up is about 122 m away, well past the 70 m limit of the laser.
  heli->transform()->SetPosition(city.PlayerAt() + Vector3(0.0f, 20.0f, 120.0f));
  city.h.Step(1, kPeopleFrame);
  EXPECT_FALSE(heli->laser->enabled()) << "beyond 70 m";
  EXPECT_GT(heli->speed, 3.0f);
}

TEST_F(Heli, BodyAndPilotKillsBringItDownAtTwoStrikes) {
  struct Case {
    const char* what;
    bool pilot;
    int32_t damage;
  };
  // Both ways must end at zero health with a single two-strike crime: 300 points to the body, or
  // just 12 to the pilot.
  for (const Case c : {Case{"body", false, 300}, Case{"pilot", true, 12}}) {
    SCOPED_TRACE(c.what);
    PoliceHelicopter* heli = Chopper(40.0f);
    city.h.ClearLog();
    const int before = TwoStrikeCrimes();
    if (c.pilot) {
      heli->TakeDamageToPilot(c.damage);
      EXPECT_FALSE(heli->pilot->activeSelf());
      EXPECT_FALSE(heli->canCrash);
      // Comes while canCrash is still false, so it must not count as an explosion. The flag
      // returns after a second, and the 1.05 s wait leaves a little slack.
      Bump(*heli);
      EXPECT_EQ(heli->expl, 0) << "no collision explosion in the first second";
      city.Wait(1.05);
      EXPECT_TRUE(heli->canCrash);
    } else {
      heli->TakeDamage(c.damage);
    }
    EXPECT_EQ(heli->health, 0);
    EXPECT_EQ(TwoStrikeCrimes() - before, 1);
    heli->TakeDamage(50);  // already falling
    EXPECT_EQ(TwoStrikeCrimes() - before, 1);
    // Removes the wreck so that the next case starts with a helicopter of its own.
    engine::Destroy(heli->gameObject());
    city.h.Step(1, kPeopleFrame);
  }
}

TEST_F(Heli, ACollisionFirstSparesTheStrikesAndTheThirdEndsIt) {
  PoliceHelicopter* heli = Chopper(40.0f);
  city.h.ClearLog();
  const int before = TwoStrikeCrimes();
  Bump(*heli);
  EXPECT_EQ(heli->expl, 1);
  EXPECT_FALSE(heli->wings) << "the rotor broke off";
  // The order matters: the same 300 points cost two strikes in the test above, but here a
  // collision came before them.
  heli->TakeDamage(300);
  EXPECT_EQ(TwoStrikeCrimes() - before, 0) << "it collided first";
  Bump(*heli);
  EXPECT_EQ(heli->expl, 2);
  // Taken before the third collision, because this reference turns false once the object is
  // destroyed.
  engine::Ref<engine::GameObject> alive = heli->gameObject();
  Bump(*heli);
  EXPECT_EQ(heli->expl, 3);
  // Destruction takes effect with the next frame, so the object can still be called here and its
  // counter has to stay at 3.
  Bump(*heli);
  EXPECT_EQ(heli->expl, 3) << "a fourth never happens";
  city.h.Step(1, kPeopleFrame);
  EXPECT_FALSE(alive);
}

TEST_F(Heli, AfterTheChaseItHoversAtTheIdlePointStillCounted) {
  PoliceHelicopter* heli = Chopper(40.0f);
  heli->IsChasingPlayer = false;
  const Vector3 idle = police->popoCarIdleTarget->position();
  // Starts 5 m off the idle point with some speed left, so it has to close in and settle rather
  // than merely stay put.
  heli->transform()->SetPosition(idle + Vector3(0.0f, 0.0f, 5.0f));
  heli->currSpeed = 10.0f;
  city.Wait(2.0);
  EXPECT_LT((heli->transform()->position() - idle).magnitude(), 0.1f);
  ASSERT_FALSE(police->activeHelis.empty());
  EXPECT_EQ(police->activeHelis.back().get(), heli->transform());
}

TEST_F(Heli, TheFreezeHoldsItStill) {
  PoliceHelicopter* heli = Chopper(40.0f);
  // Lets it get moving first; otherwise standing still under the freeze would prove nothing.
  city.Wait(0.5);
  FxManager* fx = FxManager::Instance();
  ASSERT_NE(fx, nullptr);
  fx->IsUsingFreezePow = true;
  const Vector3 at = heli->transform()->position();
  city.Wait(1.0);
  EXPECT_EQ(heli->transform()->position(), at);
  fx->IsUsingFreezePow = false;
  city.Wait(0.5);
  EXPECT_NE(heli->transform()->position(), at);
}

TEST_F(Heli, ASniperHitNeedsTheTrailingAimPointOnThePlayer) {
  PoliceHelicopter* heli = Chopper(25.0f);
  city.Wait(0.2);
  // Drops the scheduled shot, so only the two direct calls below can hurt the player.
  heli->CancelInvoke("Shoot");
  PlayerController* player = hub->player.get();
  player->health = 100;
  heli->shootPos = city.PlayerAt() + Vector3(0.5f, 0.0f, 0.0f);
  heli->laser->SetEnabled(true);
  heli->Shoot();
  // The hit costs 7 health: 100 - 7 = 93. An aim point 0.5 m off still hits, one 3 m off does not.
  EXPECT_EQ(player->health, 93);
  heli->shootPos = city.PlayerAt() + Vector3(3.0f, 0.0f, 0.0f);
  heli->Shoot();
  EXPECT_EQ(player->health, 93);
  // The pending shot was cancelled above, so one found here was scheduled by Shoot itself.
  EXPECT_TRUE(heli->IsInvoking("Shoot")) << "fires again 4-7 s later";
}

// At a scene unload the population manager may go first: the wrecks' handlers then leave it be.
TEST_F(Heli, WrecksGoQuietlyAfterThePopulationManager) {
  PoliceHelicopter* chaser = Chopper(25.0f);
  PoliceHelicopter* idle = Chopper(40.0f);
  idle->IsIdle = true;
  engine::GameObject* car = engine::Instantiate("popoCar", city.PlayerAt() + Vector3(8.0f, 0.9f, 0.0f), engine::Quaternion::identity());
  ASSERT_NE(car, nullptr);
  ASSERT_NE(car->GetComponent<FollowAI>(), nullptr);
  city.h.Step(1, kPeopleFrame);
  const engine::Ref<engine::GameObject> gone[] = {chaser->gameObject(), idle->gameObject(), car};
  // The manager goes a full frame ahead of the others, so their own destruction runs with no
  // instance to report to.
  engine::Destroy(police->gameObject());
  city.h.Step(1, kPeopleFrame);
  ASSERT_EQ(AIManager::Instance(), nullptr);
  for (const auto& o : gone) engine::Destroy(o.get());
  city.h.Step(2, kPeopleFrame);
  for (const auto& o : gone) EXPECT_FALSE(o);
}

}  // namespace
}  // namespace game::testing
