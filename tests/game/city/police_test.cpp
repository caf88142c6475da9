// The police response on the harness: the rises, the escape, the arrest and the reset.

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <string>

#include "engine/core/core.h"
#include "game/city/follow_ai.h"
#include "game/city/man_ai.h"
#include "game/vehicles/vehicle_parent.h"
#include "game/fx/audio_manager.h"
#include "game/save/bank.h"
#include "tests/game/city/people_city.h"
#include "tests/game/city/people_off.h"
#include "tests/game/city/traffic_off.h"

namespace game::testing {
namespace {

using engine::Vector3;

// Follows a police response from the first crime to its end by escape or arrest, and checks what
// the manager sends, replaces and clears away. Crimes enter through the hub's WantedLevelUp; the
// manager then fills its lists of officers, cars and helicopters, which the tests read directly.
// The setup stops the manager's repeating calls, so officers stay switched off and wherever a test
// puts them, and distances to the player can be chosen exactly. Timed tests step the simulation to
// just before and just after a deadline.
struct Police : ::testing::Test {
  PeopleCity city;
  GameManager* hub = nullptr;
  AIManager* police = nullptr;

  void SetUp() override {
    ASSERT_TRUE(city.Ready());
    SwitchPeopleOff();  // also stops the limiter: officers stay where they are placed
    SwitchTrafficOff();
    hub = city.hub;
    police = city.population;
  }
  // Skips entries whose officer was destroyed, so the result can be smaller than the list.
  int Officers() const {
    int n = 0;
    for (const auto& o : police->alivePolice) n += o ? 1 : 0;
    return n;
  }
  // Gives null for an index past the end and for a destroyed officer, so a test can assert on the
  // result instead of reading out of range.
  ManAI* Officer(size_t i) const {
    return i < police->alivePolice.size() && police->alivePolice[i]
               ? police->alivePolice[i]->gameObject()->GetComponent<ManAI>()
               : nullptr;
  }
};

TEST_F(Police, EachRiseSendsItsPolice) {
  hub->WantedLevelUp(1);
  EXPECT_EQ(hub->wantedLevel, 1);
  ASSERT_EQ(Officers(), 2);
  EXPECT_FALSE(Officer(0)->IsShooter);
  EXPECT_FALSE(police->alivePolice[0]->gameObject()->activeSelf()) << "the limiter lets it in";
  hub->WantedLevelUp(1);
  // Two strikes are not enough to leave level 1; the third, below, makes it 2.
  hub->WantedLevelUp(1);
  EXPECT_EQ(hub->wantedLevel, 1);
  EXPECT_EQ(hub->strikes, 2);
  hub->WantedLevelUp(1);
  EXPECT_EQ(hub->wantedLevel, 2);
  EXPECT_EQ(Officers(), 4);
  EXPECT_TRUE(Officer(3)->IsShooter);
  // Enough strikes for the next rise in one call. The further calls with 9 and 15 also climb one
  // level each.
  hub->WantedLevelUp(6);
  EXPECT_EQ(hub->wantedLevel, 3);
  EXPECT_EQ(police->popoCars.size(), 2u);
  hub->WantedLevelUp(9);
  EXPECT_EQ(hub->wantedLevel, 4);
  EXPECT_EQ(police->activeHelis.size(), 1u);
  hub->WantedLevelUp(15);
  EXPECT_EQ(hub->wantedLevel, 5);
  EXPECT_EQ(police->popoCars.size(), 6u);
  EXPECT_EQ(police->activeHelis.size(), 2u);
  EXPECT_EQ(Officers(), 8);
  // Searching backwards from position 0 makes this a test for how the name starts, so whatever
  // follows the prefix does not matter.
  EXPECT_EQ(police->alivePolice.back()->gameObject()->name.rfind("popoHeavy", 0), 0u) << "heavy from level 4";
  if (AudioManager* audio = AudioManager::Instance(); audio != nullptr && audio->gangMusic) {
    EXPECT_TRUE(audio->gangMusic->loop);
  }
  // At the top a crime only re-arms the timer.
  hub->WantedLevelUp(100);
  EXPECT_EQ(hub->wantedLevel, 5);
  EXPECT_EQ(Officers(), 8);
  EXPECT_EQ(police->totalEscapeTime, 30.0f);
}

TEST_F(Police, TheEscapeCheckResumesTenSecondsAfterTheLatestCrime) {
  // Set directly to the top level, so the crimes below bring no rise and only restart the pause.
  hub->wantedLevel = 5;
  hub->WantedLevelUp(1);
  city.Wait(8.0);
  hub->WantedLevelUp(1);
  // Now 17.5 s after the first crime but 9.5 s after the second. Had the first crime's pause still
  // counted, the check would have resumed at 10 s.
  city.Wait(9.5);
  EXPECT_FALSE(police->CanCheckEscape);
  city.Wait(1.0);
  EXPECT_TRUE(police->CanCheckEscape);
}

TEST_F(Police, LevelOneClearsTwentySecondsAfterTheCrimeWithTheDecoyJumping) {
  hub->WantedLevelUp(1);
  ASSERT_EQ(hub->wantedLevel, 1);
  // Far from every spawn point: no pursuer within 150 m.
  city.MovePlayer({-2000.0f, 0.5f, 2000.0f});
  const Vector3 at = city.PlayerAt();
  city.Wait(0.1);
  ASSERT_EQ(hub->policeTarget.get(), police->popoTarTr.get());
  EXPECT_LT(Vector3::Distance(police->popoTarTr->position(), at), 1.0f);
  EXPECT_TRUE(police->IsInvoking("RandomisePopoTarget"));
  // 19.1 s since the crime, just short of the 20 s limit; the next wait takes it to 20.3 s.
  city.Wait(19.0);
  EXPECT_EQ(hub->wantedLevel, 1);
  city.Wait(1.2);
  EXPECT_EQ(hub->wantedLevel, 0);
  // The reset leaves nobody behind and the decoy still.
  EXPECT_EQ(police->AlivePolice, 0);
  EXPECT_TRUE(police->alivePolice.empty());
  EXPECT_EQ(police->extraPolice, 8) << "the extras fall, but nobody replaces the officers";
  EXPECT_FALSE(police->IsInvoking("RandomisePopoTarget"));
  int officersLeft = 0;
  // Searches the scene, switched-off objects included, because the manager's list is already empty
  // and could not reveal an officer left behind.
  for (engine::GameObject* root : engine::Engine::Current().activeScene()->GetRootGameObjects()) {
    for (const ManAI* m : root->GetComponentsInChildren<ManAI>(true)) officersLeft += m->IsPolice ? 1 : 0;
  }
  EXPECT_EQ(officersLeft, 0);
}

TEST_F(Police, ASwitchedOffOfficerNearBlocksTheEscapeAndArrests) {
  Bank* bank = Bank::Instance();
  ASSERT_NE(bank, nullptr);
  bank->MyMoney = 1000;
  hub->WantedLevelUp(1);
  engine::Transform* officer = police->alivePolice.at(0).get();
  ASSERT_FALSE(officer->gameObject()->activeSelf());
  officer->SetPosition(city.PlayerAt() + Vector3(10.0f, 0.0f, 0.0f));
  // At 100 m the second officer is too far to arrest, yet within the 150 m that block an escape.
  police->alivePolice.at(1)->SetPosition(city.PlayerAt() + Vector3(100.0f, 0.0f, 0.0f));
  // Just under the 15 s an arrest takes.
  city.Wait(14.9);
  EXPECT_FALSE(hub->busted);
  EXPECT_FALSE(police->IsEscaping());
  // One frame out of range starts the count again.
  officer->SetPosition(city.PlayerAt() + Vector3(16.0f, 0.0f, 0.0f));
  city.Wait(kPeopleFrame);
  EXPECT_EQ(police->bustedTimer, 0.0f);
  officer->SetPosition(city.PlayerAt() + Vector3(10.0f, 0.0f, 0.0f));
  // 28.9 s near the player in all, but only 14 since the break, so there is no arrest yet. The
  // next 1.1 s pass the 15 s mark.
  city.Wait(14.0);
  EXPECT_FALSE(hub->busted);
  city.Wait(1.1);
  ASSERT_TRUE(hub->busted);
  EXPECT_FALSE(hub->CanPauseGame);
  // 25 s after the arrest the player has been released but not yet fined. One more second takes 3
  // percent of 1000, which leaves 970.
  city.Wait(10.5 + 14.0 + 0.5);
  EXPECT_EQ(bank->MyMoney, 1000) << "the fine comes a second after the release";
  EXPECT_FALSE(hub->busted);
  EXPECT_FALSE(hub->CanPauseGame);
  EXPECT_EQ(hub->wantedLevel, 0);
  EXPECT_EQ(police->bustedTimer, 0.0f) << "the next chase needs its own 15 s";
  ASSERT_TRUE(hub->playerBustedPos);
  EXPECT_LT(Vector3::Distance(city.PlayerAt(), hub->playerBustedPos->position()), 1.5f);
  city.Wait(1.0);
  EXPECT_EQ(bank->MyMoney, 970);
  EXPECT_TRUE(hub->CanPauseGame);
}

TEST(BustedFine, IsThreePercentTruncatedAndNeverNegative) {
  struct Case {
    int32_t money, fine;
  };
  // Fractions are dropped: 99 gives 2.97, so 2, and 33 gives 0.99, so 0. The largest int guards
  // against overflow, since three times that amount no longer fits in 32 bits.
  for (const Case c : {Case{1000, 30}, Case{99, 2}, Case{33, 0}, Case{0, 0}, Case{-500, 0}, Case{INT_MAX, 64424509}}) {
    EXPECT_EQ(GameManager::BustedFine(c.money), c.fine) << c.money;
  }
}

TEST_F(Police, ThePoliceComeFromTheNearestDistrictTiesToTheLater) {
  ASSERT_EQ(police->policeAreas.size(), 3u);
  const Vector3 a = police->policeAreas[0]->position(), b = police->policeAreas[1]->position();
  // Returns the index of the district that is the chosen point's parent. The two negative results
  // tell no point at all from a point outside the three districts.
  auto from = [&](const Vector3& at) {
    city.MovePlayer(at);
    engine::Transform* p = police->GetPolicePoint();
    if (p == nullptr) return -1;
    for (int d = 0; d < 3; ++d) {
      if (p->parent() == police->policeAreas[static_cast<size_t>(d)].get()) return d;
    }
    return -2;
  };
  EXPECT_EQ(from(a), 0);
  EXPECT_EQ(from(b), 1);
  // The shift along z keeps both distances equal only as long as the two districts have the same
  // z.
  EXPECT_EQ(from((a + b) * 0.5f + Vector3(0.0f, 0.0f, 300.0f)), 1) << "a tie of one and two goes to two";
}

TEST_F(Police, AKilledOfficerBringsTwoWhileExtrasLast) {
  hub->WantedLevelUp(1);
  police->extraPolice = 1;
  // Starting from two officers: 2 - 1 + 2 = 3, which uses up the last extra, then 3 - 1 + 1 = 3.
  for (int expected : {3, 3}) {  // two new for the first, one for the second
    ManAI* m = Officer(0);
    ASSERT_NE(m, nullptr);
    // With the limiter stopped nobody else switches the officer on, and it gets one frame before
    // it dies.
    m->gameObject()->SetActive(true);
    city.Wait(kPeopleFrame);
    m->Die(Vector3::zero(), false, false);
    city.Wait(kPeopleFrame);
    EXPECT_EQ(Officers(), expected);
  }
}

TEST_F(Police, AWreckedPoliceCarLosesItsOfficerAndSirenAndTheNextCarIsSent) {
  engine::GameObject* car = engine::Instantiate(police->popoCar, {60, 0.75f, 60}, engine::Quaternion::identity());
  ASSERT_NE(car, nullptr);
  FollowAI* driver = car->GetComponent<FollowAI>();
  ASSERT_TRUE(driver != nullptr && driver->popoAnim && driver->sirenAud);
  police->popoCars.emplace_back(driver);
  city.Wait(kPeopleFrame);  // its first frame makes it a computer-driven car
  const size_t before = police->popoCars.size();
  city.h.ClearLog();
  car->GetComponent<VehicleParent>()->ExplodeCar();
  EXPECT_FALSE(driver->popoAnim->gameObject()->activeSelf());
  EXPECT_FALSE(driver->sirenAud->enabled());
  EXPECT_FALSE(driver->PopoAud->enabled());
  // Looks for the driver itself, because the replacement car hides the loss from a comparison of
  // sizes.
  EXPECT_TRUE(std::none_of(police->popoCars.begin(), police->popoCars.end(),
                           [&](const engine::Ref<FollowAI>& f) { return f.get() == driver; }));
  // The wreck leaves the list and the police's spawner lists the car it sends.
  EXPECT_EQ(police->popoCars.size(), before);
  EXPECT_EQ(city.Lines("spawning popocar"), 1);
}

TEST_F(Police, TheTrafficCheatExplodesEachLiveCarOnce) {
  engine::GameObject* on1 = engine::GameObject::Create("TrafficA");
  engine::GameObject* off = engine::GameObject::Create("TrafficB");
  engine::GameObject* gone = engine::GameObject::Create("TrafficC");
  engine::GameObject* on2 = engine::GameObject::Create("TrafficD");
  off->SetActive(false);
  // The destroyed car sits before a live one, so dropping its entry must not make the loop skip
  // the car after it.
  police->aiCars = {on1->transform(), off->transform(), gone->transform(), on2->transform()};
  engine::Destroy(gone);
  // This frame completes the destruction, so the manager meets an empty reference and not a live
  // object.
  city.Wait(kPeopleFrame);
  city.h.ClearLog();
  police->ExplodeAIandPOPOCars();
  EXPECT_EQ(city.Lines("TrafficA exploded"), 1);
  EXPECT_EQ(city.Lines("TrafficB exploded"), 0);
  EXPECT_EQ(city.Lines("TrafficC exploded"), 0);
  EXPECT_EQ(city.Lines("TrafficD exploded"), 1);
  // Four entries less the destroyed one. The switched-off car is spared but stays listed, and so
  // do the two that exploded.
  EXPECT_EQ(police->aiCars.size(), 3u) << "the destroyed entry is dropped";
}

}  // namespace
}  // namespace game::testing
