// The chase on the harness: how many pursuers the limiter lets in and where, the
// helicopters' places, the decoy while the player escapes and the return to the player.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "engine/core/core.h"
#include "game/city/follow_ai.h"
#include "game/city/mission_control.h"
#include "game/city/police_helicopter.h"
#include "tests/game/city/people_city.h"
#include "tests/game/city/people_off.h"
#include "tests/game/city/traffic_off.h"

namespace game::testing {
namespace {

using engine::Vector3;

struct Chase : ::testing::Test {
  PeopleCity city;
  GameManager* hub = nullptr;
  AIManager* police = nullptr;

  void SetUp() override {
    ASSERT_TRUE(city.Ready());
    SwitchPeopleOff();  // the limiter runs only when a test calls it
    SwitchTrafficOff();
    hub = city.hub;
    police = city.population;
  }
  /// A switched-off officer at `at`, listed as the police's own.
  engine::Transform* Officer(const Vector3& at, bool on = false) {
    engine::GameObject* o = engine::Instantiate(police->popo, at, engine::Quaternion::identity());
    if (o == nullptr) return nullptr;
    o->SetActive(on);
    police->alivePolice.emplace_back(o->transform());
    return o->transform();
  }
  /// A switched-off police car at `at`, listed as the police's own.
  FollowAI* Car(const Vector3& at) {
    engine::GameObject* c = engine::Instantiate(police->popoCar, at, engine::Quaternion::identity());
    FollowAI* driver = c != nullptr ? c->GetComponent<FollowAI>() : nullptr;
    if (driver == nullptr) return nullptr;
    c->SetActive(false);
    police->popoCars.emplace_back(driver);
    return driver;
  }
  static std::vector<PoliceHelicopter*> AllHelis() {
    std::vector<PoliceHelicopter*> all;
    for (engine::GameObject* root : engine::Engine::Current().activeScene()->GetRootGameObjects()) {
      for (PoliceHelicopter* h : root->GetComponentsInChildren<PoliceHelicopter>(true)) all.push_back(h);
    }
    return all;
  }
};

// Pursuers lined up west of the player head east when let in: the jump is (10 a, 0, 10 b)
// along the heading (7 for cars), a and b in [5, 20), then up to 8 m either way.
TEST_F(Chase, TheLimiterLetsInSixOfficersAndFourCarsWithAJumpTowardsTheTarget) {
  const Vector3 me = city.PlayerAt();
  hub->policeTarget = hub->player->transform();
  ASSERT_GT(police->renderDist, 60.0f);
  struct Placed {
    engine::Transform* t;
    Vector3 from;
  };
  std::vector<Placed> officers, cars;
  for (int i = 0; i < 8; ++i) {
    const Vector3 at = me + Vector3(-40.0f - static_cast<float>(i), 0.0f, 0.0f);
    officers.push_back({Officer(at), at});
  }
  for (int i = 0; i < 6; ++i) {
    const Vector3 at = me + Vector3(-30.0f - 3.0f * static_cast<float>(i), 0.0f, 0.0f);
    FollowAI* car = Car(at);
    cars.push_back({car != nullptr ? car->transform() : nullptr, at});
  }
  // One officer beyond the render distance, switched on: it goes off and creeps 5 m closer.
  const Vector3 farAt = me + Vector3(-(police->renderDist + 50.0f), 0.0f, 0.0f);
  engine::Transform* far = Officer(farAt, true);
  ASSERT_NE(far, nullptr);

  auto check = [](const std::vector<Placed>& list, float step, int wantOn, const char* what) {
    int on = 0;
    for (const Placed& p : list) {
      ASSERT_NE(p.t, nullptr);
      const Vector3 moved = p.t->position() - p.from;
      if (!p.t->gameObject()->activeSelf()) {
        EXPECT_LT(moved.magnitude(), 1e-3f) << what << " left off stays put";
        continue;
      }
      ++on;
      if (moved.magnitude() < 1e-3f) continue;  // let in by an earlier call
      EXPECT_GE(moved.x, 5.0f * step - 8.0f) << what;
      EXPECT_LE(moved.x, 19.0f * step + 7.0f) << what;
      EXPECT_GE(moved.z, -8.0f) << what;
      EXPECT_LE(moved.z, 7.0f) << what;
      EXPECT_NEAR(moved.y, 0.0f, 1e-3f) << what;
    }
    EXPECT_EQ(on, wantOn) << what;
  };

  police->OptimizePolice();
  EXPECT_FALSE(far->gameObject()->activeSelf());
  EXPECT_NEAR(far->position().x - farAt.x, 5.0f, 1e-3f);
  EXPECT_NEAR(far->position().z, farAt.z, 1e-3f);
  // The far officer was still counted on this call; the next one fills its place.
  check(officers, 10.0f, 5, "officers");
  check(cars, 7.0f, 4, "cars");
  for (Placed& p : officers) p.from = p.t->position();
  for (Placed& p : cars) p.from = p.t->position();
  police->OptimizePolice();
  check(officers, 10.0f, 6, "officers");
  check(cars, 7.0f, 4, "cars");
  police->OptimizePolice();
  check(officers, 10.0f, 6, "officers at the limit");
}

TEST_F(Chase, HelicoptersArePlacedByTheirCountAndNoneComesBackBelowLevelTwo) {
  engine::Transform* me = hub->player->transform();
  me->SetRotation(engine::Quaternion::Euler(0.0f, 90.0f, 0.0f));  // facing +x
  const Vector3 at = me->position();
  const Vector3 back{-1.0f, 0.0f, 0.0f};
  auto heli = [&](size_t i) -> PoliceHelicopter* {
    return i < police->activeHelis.size() && police->activeHelis[i]
               ? police->activeHelis[i]->gameObject()->GetComponent<PoliceHelicopter>()
               : nullptr;
  };
  auto near = [](const Vector3& a, const Vector3& b) { return Vector3::Distance(a, b) < 0.01f; };

  police->SpawnPoPoHeli(2);
  ASSERT_EQ(police->activeHelis.size(), 2u);
  for (size_t i = 0; i < 2; ++i) {
    const float k = static_cast<float>(i + 1);
    ASSERT_NE(heli(i), nullptr);
    EXPECT_TRUE(near(heli(i)->transform()->position(), at + back * (300.0f * k) + Vector3(0.0f, 100.0f * k, 0.0f))) << i;
    EXPECT_EQ(heli(i)->heliHeight, 10.0f * k + 10.0f);
    EXPECT_EQ(heli(i)->xOffset, i == 0 ? 20.0f : -20.0f);
  }

  // A patrol: placed the same way, not listed with the chasers.
  const std::vector<PoliceHelicopter*> before = AllHelis();
  police->SpawnIdleHeli();
  std::vector<PoliceHelicopter*> added;
  for (PoliceHelicopter* h : AllHelis()) {
    if (std::find(before.begin(), before.end(), h) == before.end()) added.push_back(h);
  }
  ASSERT_EQ(added.size(), 1u);
  EXPECT_EQ(police->activeHelis.size(), 2u);
  EXPECT_TRUE(added[0]->IsIdle);
  EXPECT_TRUE(near(added[0]->transform()->position(), at + back * 900.0f + Vector3(0.0f, 300.0f, 0.0f)));
  EXPECT_EQ(added[0]->heliHeight, 30.0f);
  EXPECT_EQ(added[0]->xOffset, -20.0f) << "two chasing";

  // A helicopter brought down comes back after a minute only from level 2.
  struct Case {
    int level;
    size_t chasing;
  };
  for (const Case c : {Case{0, 2u}, Case{1, 2u}, Case{2, 3u}}) {
    hub->wantedLevel = c.level;
    police->SpawnOneHeli();
    EXPECT_EQ(police->activeHelis.size(), c.chasing) << c.level;
  }
  EXPECT_TRUE(near(heli(2)->transform()->position(), at + back * 900.0f + Vector3(0.0f, 300.0f, 0.0f)));
  EXPECT_EQ(heli(2)->heliHeight, 40.0f);
}

// At level 5 with no pursuer near: the check resumes at 10 s and the 30 s timer runs out at
// 40 s, so the decoy's first jump at 20 s falls inside the escape.
TEST_F(Chase, TheDecoyStartsAtThePlayerJumpsEveryTwentySecondsAndAPursuerBringsTheCarsBack) {
  hub->wantedLevel = 5;
  hub->WantedLevelUp(1);
  engine::Transform* me = hub->player->transform();
  FollowAI* car = Car(me->position() + Vector3(400.0f, 0.0f, 0.0f));
  ASSERT_NE(car, nullptr);
  car->target = me;
  city.Wait(kPeopleFrame);
  engine::Transform* decoy = police->popoTarTr.get();
  ASSERT_NE(decoy, nullptr);
  ASSERT_EQ(hub->policeTarget.get(), decoy);
  EXPECT_EQ(car->target.get(), decoy);
  const Vector3 start = decoy->position();
  EXPECT_LT(Vector3::Distance(start, me->position()), 0.5f);

  city.Wait(19.8);
  EXPECT_LT(Vector3::Distance(decoy->position(), start), 1e-3f) << "no jump before 20 s";
  city.Wait(0.4);
  const Vector3 jump = decoy->position() - start;
  EXPECT_GT(Vector3(jump.x, 0.0f, jump.z).magnitude(), 0.5f);
  for (float axis : {jump.x, jump.z}) {
    EXPECT_GE(axis, -1000.0f);
    EXPECT_LT(axis, 1000.0f);
    EXPECT_NEAR(axis, std::round(axis), 0.05f) << "whole metres";
  }
  EXPECT_EQ(jump.y, 0.0f);
  EXPECT_EQ(hub->wantedLevel, 5);

  // A switched-off officer within 150 m: every car back on the player at once, no more jumps,
  // the timer full and the check paused for 5 s.
  Officer(me->position() + Vector3(120.0f, 0.0f, 0.0f));
  city.Wait(kPeopleFrame);
  EXPECT_EQ(hub->policeTarget.get(), me);
  EXPECT_EQ(car->target.get(), me);
  EXPECT_FALSE(police->IsInvoking("RandomisePopoTarget"));
  EXPECT_FALSE(police->CanCheckEscape);
  EXPECT_EQ(police->escapeTimer, police->totalEscapeTime);
  const Vector3 left = decoy->position();
  city.Wait(21.0);  // past the 40 s the escape would have taken
  EXPECT_EQ(hub->wantedLevel, 5) << "no escape with an officer near";
  EXPECT_LT(Vector3::Distance(decoy->position(), left), 1e-3f);
}

TEST_F(Chase, AnEscapeAtObjectiveTenTellsTheStoryAndAnArrestDoesNot) {
  MissionControl* story = MissionControl::Control();
  ASSERT_NE(story, nullptr);
  struct Case {
    int goal;
    bool vanished;
    int told;
  };
  for (const Case c : {Case{10, true, 1}, Case{10, false, 0}, Case{9, true, 0}}) {
    story->currGoal = c.goal;
    hub->wantedLevel = 1;
    city.h.ClearLog();
    police->WantedLevelZero(c.vanished);
    EXPECT_EQ(story->currGoal, c.told == 1 ? 11 : c.goal) << c.goal << c.vanished;
  }
}

}  // namespace
}  // namespace game::testing
