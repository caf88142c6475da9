// The hub's side of a chase on the harness: the military base's stars, the arrest in a
// car, and sleep.

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>

#include "engine/anim/animator.h"
#include "engine/core/core.h"
#include "engine/render/camera.h"
#include "game/fx/fx_manager.h"
#include "game/save/bank.h"
#include "game/scenes/vehicle_templates.h"
#include "game/vehicles/mobile_input_get.h"
#include "tests/game/city/people_city.h"
#include "tests/game/city/people_off.h"
#include "tests/game/city/traffic_off.h"

namespace game::testing {
namespace {

using engine::Vector3;

// Stages a chase, an arrest and a night's sleep on the booted city, then samples the hub's state
// just before and just after the moments it should change. People and traffic are switched off in
// the setup, so the timings depend on the hub's own coroutines and not on who walks or drives by.
// Tests start a coroutine or raise the wanted level through the hub, let the city run for a
// measured time, and read back flags, cameras, scenes and money. The hub and the police manager
// are borrowed from the city fixture, which has to be ready first.
struct Wanted : ::testing::Test {
  PeopleCity city;
  GameManager* hub = nullptr;
  AIManager* police = nullptr;

  void SetUp() override {
    ASSERT_TRUE(city.Ready());
    SwitchPeopleOff();  // officers stay where a test puts them
    SwitchTrafficOff();
    hub = city.hub;
    police = city.population;
  }
  int Officers() const {
    int n = 0;
    // An entry may be empty, so the list's size could overstate how many officers are there.
    for (const auto& o : police->alivePolice) n += o ? 1 : 0;
    return n;
  }
  /// Frames until `done`, at most `limit` seconds; the seconds it took.
  double WaitFor(const std::function<bool()>& done, double limit) {
    double waited = 0.0;
    // The condition is tested before the first frame, so one that already holds costs 0 s. Running
    // out of time is not reported here: callers check the condition again afterwards.
    while (!done() && waited < limit) {
      city.Wait(kPeopleFrame);
      waited += kPeopleFrame;
    }
    return waited;
  }
  /// Whether any camera is drawing: the character's goes with it while the arrest plays.
  static bool AnyViewOn() {
    for (engine::GameObject* root : engine::Engine::Current().activeScene()->GetRootGameObjects()) {
      for (const engine::Camera* cam : root->GetComponentsInChildren<engine::Camera>()) {
        if (cam->isActiveAndEnabled()) return true;
      }
    }
    return false;
  }
};

TEST_F(Wanted, TheMilitaryBaseRaisesAStarEveryHalfSecondWithItsPolice) {
  hub->InvokeRepeating("CheckMBaseEntry", 0.0f, 1.0f);  // as the base's chunk does
  city.MovePlayer({77.9f, -6.0f, -2450.0f});           // 62.5 m from the check point
  const double took = WaitFor([&] { return hub->wantedLevel > 0; }, 1.0);
  ASSERT_EQ(hub->wantedLevel, 1) << "after " << took << " s";
  // The check has to cancel itself once it has caught the player, or its next run a second later
  // would start the climb again.
  EXPECT_FALSE(hub->IsInvoking("CheckMBaseEntry"));
  // Sampled between the steps: one star every 0.5 s, each rise sending its police.
  city.Wait(0.25);
  // With the first star at 0 s, level n is read at 0.25 + 0.5 * (n - 1) s, a quarter second from
  // the rise on either side. Level 3, for example, is read at 1.25 s.
  for (int level = 1; level <= 5; ++level) {
    EXPECT_EQ(hub->wantedLevel, level);
    city.Wait(0.5);
  }
  EXPECT_EQ(hub->wantedLevel, 5);
  // One term for each star: eight officers in the end.
  EXPECT_EQ(Officers(), 2 + 2 + 2 + 1 + 1);
  EXPECT_EQ(police->popoCars.size(), 2u + 1u + 3u);
  EXPECT_EQ(police->activeHelis.size(), 2u);
  EXPECT_EQ(city.Lines("GameManager: a crime of"), 5);
}

TEST_F(Wanted, TheMaximumAtLevelFiveEndsAtOnce) {
  hub->wantedLevel = 5;
  // The level was written straight to the field, so clearing the log here leaves just the
  // coroutine's own lines to count.
  city.h.ClearLog();
  hub->StartCoroutine("SetWantedLevel_Max");
  city.Wait(1.0);
  EXPECT_EQ(city.Lines("MAX WANTED LVL"), 1);
  EXPECT_EQ(city.Lines("GameManager: a crime of"), 0);
  EXPECT_EQ(Officers(), 0);
}

// In a car: 3 s of time slowed to 0.3 (10 s of real time), then 14 + 1 s before the fine.
TEST_F(Wanted, AnArrestInACarIsSlowedThenJailedAndEndsOnFootAtTheRelease) {
  Bank* bank = Bank::Instance();
  ASSERT_NE(bank, nullptr);
  bank->MyMoney = 1000;
  engine::GameObject* parked = engine::GameObject::Find(vehicle_templates::kSedan);
  ASSERT_NE(parked, nullptr);
  // The car is handed to the hub directly, and must be set before the call that enters it.
  hub->carToDrive = parked->GetComponent<MobileInputGet>();
  hub->EnterOrExitCar();
  ASSERT_TRUE(hub->InTheCar);
  city.Wait(0.2);
  hub->WantedLevelUp(1);
  // With people switched off the officer stays 10 m from the car, so nothing disturbs the
  // countdown to the arrest.
  police->alivePolice.at(0)->SetPosition(parked->transform()->position() + Vector3(10.0f, 0.0f, 0.0f));
  const double took = WaitFor([&] { return hub->busted; }, 16.0);
  ASSERT_TRUE(hub->busted);
  EXPECT_NEAR(took, 15.0, 0.1);

  ASSERT_TRUE(hub->InCarBCanvas && hub->bustedScene2 && hub->playerBustedPos);
  // Fetched while the car's view is the main one, because the later checks follow this same camera
  // through the jail and the release.
  engine::Camera* driving = engine::Camera::main();
  ASSERT_NE(driving, nullptr);
  EXPECT_TRUE(hub->InCarBCanvas->activeSelf());
  EXPECT_FALSE(hub->bustedScene1->activeSelf()) << "the prop is for an arrest on foot";
  EXPECT_NEAR(engine::Time::timeScale(), 0.3f, 1e-4f);
  EXPECT_FALSE(hub->CanPauseGame);
  EXPECT_FALSE(hub->player->gameObject()->activeSelf());

  // The slowed part lasts 3 / 0.3 = 10 s of real time. The samples fall at 9.8 s and 10.2 s, on
  // either side of the cut to the jail.
  city.Wait(9.8);
  EXPECT_TRUE(hub->InCarBCanvas->activeSelf()) << "3 s of slowed time last 10 s";
  EXPECT_EQ(hub->wantedLevel, 1);
  EXPECT_FALSE(hub->CanPauseGame);
  city.Wait(0.4);
  EXPECT_FALSE(hub->InCarBCanvas->activeSelf());
  EXPECT_TRUE(hub->bustedScene2->activeSelf());
  EXPECT_EQ(engine::Time::timeScale(), 1.0f);
  EXPECT_EQ(hub->wantedLevel, 0);
  EXPECT_FALSE(driving->enabled()) << "the jail is not seen through the car's camera";
  EXPECT_TRUE(AnyViewOn()) << "the jail has a view of its own";
  EXPECT_FALSE(hub->CanPauseGame);

  // This reaches 23.8 s after the arrest, just short of the release at 10 + 14 = 24 s; the next
  // wait passes it at 24.2 s.
  city.Wait(13.6);
  EXPECT_TRUE(hub->busted);
  EXPECT_TRUE(hub->InTheCar);
  city.Wait(0.4);
  EXPECT_FALSE(hub->busted);
  EXPECT_FALSE(hub->InTheCar) << "released on foot";
  EXPECT_FALSE(hub->bustedScene2->activeSelf());
  EXPECT_TRUE(hub->player->gameObject()->activeSelf());
  EXPECT_LT(Vector3::Distance(city.PlayerAt(), hub->playerBustedPos->position()), 1.5f);
  EXPECT_TRUE(driving->enabled());
  EXPECT_FALSE(hub->CanPauseGame);
  EXPECT_EQ(bank->MyMoney, 1000);
  // The fine of 30 falls at about 25 s, and pausing stays barred until then.
  city.Wait(1.0);
  EXPECT_EQ(bank->MyMoney, 970);
  EXPECT_TRUE(hub->CanPauseGame);
}

TEST_F(Wanted, AnArrestOnFootIsSeenThroughTheArrestPropAndTheJail) {
  hub->StartCoroutine("GotBusted");
  // Read without a frame in between: the coroutine runs up to its first yield as soon as it is
  // started.
  ASSERT_TRUE(hub->bustedScene1 && hub->bustedScene1->activeSelf());
  ASSERT_FALSE(hub->player->gameObject()->activeSelf());
  city.Wait(kPeopleFrame);
  EXPECT_TRUE(AnyViewOn()) << "the arrest";
  city.Wait(10.6);
  ASSERT_TRUE(hub->bustedScene2->activeSelf());
  EXPECT_TRUE(AnyViewOn()) << "the jail";
}

// Within 10 m of the near bed the prop lies there; anywhere else at the far bed.
TEST_F(Wanted, SleepLaysThePropAtTheNearOrFarBedAndSkipsSixHours) {
  struct Case {
    Vector3 player;
    Vector3 prop;
    float yaw;
  };
  // Measured to the near prop's spot, the first player stands about 7.7 m away and the second
  // about 11.7 m, one on each side of the 10 m limit.
  for (const Case& c : {Case{{227.1f, 2.0f, 178.0f}, {227.1f, 0.739f, 170.4f}, 180.0f},
                        Case{{227.1f, 2.0f, 182.0f}, {-242.67f, 0.85f, -521.22f}, 86.5f}}) {
    SCOPED_TRACE(c.player.z);
    engine::GameObject* prop = hub->sleepScene.get();
    FxManager* fx = FxManager::Instance();
    engine::Animator* dayNight = fx != nullptr ? fx->GetComponent<engine::Animator>() : nullptr;
    ASSERT_TRUE(prop != nullptr && dayNight != nullptr);
    hub->player->gameObject()->SetActive(true);
    city.MovePlayer(c.player);
    hub->StartCoroutine("StartSleepScene");
    EXPECT_TRUE(prop->activeSelf());
    EXPECT_LT(Vector3::Distance(prop->transform()->position(), c.prop), 1e-3f);
    EXPECT_NEAR(prop->transform()->eulerAngles().y, c.yaw, 0.01f);
    EXPECT_FALSE(hub->player->gameObject()->activeSelf());

    // A full day is one loop of the animator's state, so six hours add 6 / 24 = 0.25 to its
    // normalized time.
    auto clock = [&] { return dayNight->GetCurrentAnimatorStateInfo(0).normalizedTime; };
    city.Wait(5.9);
    // Read at 5.9 s and again at 6.1 s, so the jump lies between them and the clock's ordinary
    // advance stays within the tolerance.
    const float before = clock();
    city.Wait(0.2);
    EXPECT_NEAR(clock() - before, 0.25f, 0.01f) << "six hours on";
    // The player is still hidden at 15.3 s and back by 15.6 s.
    city.Wait(9.2);
    EXPECT_FALSE(hub->player->gameObject()->activeSelf());
    city.Wait(0.3);
    EXPECT_TRUE(hub->player->gameObject()->activeSelf());
    EXPECT_FALSE(prop->activeSelf());
  }
}

}  // namespace
}  // namespace game::testing
