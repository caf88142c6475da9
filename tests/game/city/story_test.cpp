// The story on the booted city: each errand set up by a talk to the giver and completed by
// its operation, the payment's timing, the gang, the cut scenes and the final mission, the
// reload at a saved step and the story's safety with parts of the city missing.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/core.h"
#include "engine/core/time.h"
#include "engine/render/camera.h"
#include "engine/input/scripted_input.h"
#include "engine/storage/player_prefs.h"
#include "game/city/crazy_taxi.h"
#include "game/city/cut_scene_actions.h"
#include "game/city/mission.h"
#include "game/city/mission_control.h"
#include "game/save/bank.h"
#include "game/save/player_prefs_keys.h"
#include "game/ui/ui_manager.h"
#include "game/vehicles/vehicle_parent.h"
#include "tests/game/city/people_city.h"
#include "tests/game/city/people_off.h"
#include "tests/game/city/traffic_off.h"

namespace game::testing {
namespace {

using engine::Vector3;

// Plays the story from a chosen step. A test stores the step and the hero flag before the city
// boots, talks to the giver, and then finishes the errand by calling its operation or by moving
// the player. Progress shows in two numbers: currGoal, the objective that a talk sets, and
// currDlg, the giver's step, which moves on when the errand is completed. Cut scenes are passed on
// coarse time steps. The last test does without the city and calls the entry points on bare
// objects.
constexpr const char* kComplete = "Mission Complete";

// Has to run before the city boots, because the story takes its step from these values while
// loading. A heroes value of 1 means that the second hero is already unlocked.
void Store(int step, int heroes) {
  engine::PlayerPrefs::SetInt(MyPlayerPrefs::Story, step);
  engine::PlayerPrefs::SetInt(MyPlayerPrefs::Heros, heroes);
}

// A booted city with its people and traffic switched off, plus shortcuts to the story, the giver
// and the texts on screen. The pointers may be null, so tests assert Ready, or city.Ready where no
// giver is expected.
struct StoryCity {
  PeopleCity city;
  MissionControl* story = nullptr;
  Mission* giver = nullptr;
  UIManager* ui = nullptr;

  // The callback goes to the city's constructor, so whatever it stores is in place before the
  // story loads.
  explicit StoryCity(const std::function<void()>& before = {}) : city(before) {
    SwitchPeopleOff();
    SwitchTrafficOff();
    story = MissionControl::Control();
    // Giver returns null once the second hero is unlocked, which makes Ready false for such a
    // city.
    giver = story != nullptr ? story->Giver() : nullptr;
    ui = UIManager::Instance();
    city.Wait(0.1);
  }
  /// Long stretches (the cut scenes) on coarse frames and physics steps.
  void Skip(double seconds) {
    // Kept so that the waits after a skip run on the normal physics step again.
    const float step = engine::Time::fixedDeltaTime();
    engine::Time::SetFixedDeltaTime(0.1f);
    // Frames and physics steps are both 0.1 s, so a 37.5 s scene takes about 375 of each.
    city.h.StepSeconds(seconds, 0.1);
    engine::Time::SetFixedDeltaTime(step);
  }
  bool Ready() const { return city.Ready() && story != nullptr && giver != nullptr && ui != nullptr; }
  std::string Objective() const { return ui->missionText->text(); }
  std::string Counter() const { return ui->timerTxt->text(); }
  std::string Message() const { return ui->taskCompleteTxt->text(); }
  std::string ShortMessage() const { return ui->actionText->text(); }
  /// Walks into the giver's trigger (from outside it) and reads the whole conversation.
  void Talk() {
    // At step 0 the giver comes with the intro's end.
    giver->gameObject()->SetActive(true);
    // Twelve metres off first, so that the next move is a fresh entry even if the player already
    // stood in the trigger.
    city.MovePlayer(giver->transform()->position() + Vector3(0, 0.05f, -12));
    // Lets the engine see the player outside; two moves without a frame between them would look
    // like one.
    city.Wait(0.1);
    city.MovePlayer(giver->transform()->position() + Vector3(0, 0.05f, 0));
    city.Wait(0.1);
    // The number of taps is fixed and does not watch for the end, so surplus taps, or taps with no
    // conversation open, must do no harm.
    for (int tap = 0; tap < 6; ++tap) {
      ui->NextDialouge();
      city.Wait(0.02);
    }
  }
  // False for an inactive object and also for one that was destroyed or not set, so a negated On
  // accepts either.
  static bool On(const engine::Ref<engine::GameObject>& object) { return object && object->activeSelf(); }
};

// Each story step's talk sets its objective and errand; the errand's operation completes it.
TEST(Story, EachStepIsSetUpByTheTalkAndCompletedByItsErrand) {
  // The step is what gets stored, the goal is the objective after the talk, and next is the
  // giver's step after completion. The setUp check runs between the talk and the completion.
  struct Row {
    int step, goal, next;
    std::function<bool(StoryCity&)> setUp;
    std::function<void(StoryCity&)> complete;
  };
  // Steps 3, 5 and 8 are left out here; the payment, the gang and the final mission have tests of
  // their own.
  const std::vector<Row> rows = {
      {0, 1, 1, [](StoryCity& s) { return StoryCity::On(s.giver->carMission) && !StoryCity::On(s.story->cutSceneTrigger); },
       [](StoryCity& s) { s.story->CarMissionComplete(); }},
      {1, 2, 2, [](StoryCity& s) { return !StoryCity::On(s.giver->carMission); }, [](StoryCity& s) { s.giver->EndRace(); }},
      {2, 3, 3, [](StoryCity& s) { return StoryCity::On(s.giver->objectCollectMission) && s.Counter() == "0/3 Collected"; },
       [](StoryCity& s) {
         // The first two pickups only count up and the third completes the errand.
         for (int i = 0; i < 3; ++i) s.story->PickUP();
       }},
      {4, 5, 5, [](StoryCity& s) { return StoryCity::On(s.giver->batteryCollectMission); },
       [](StoryCity& s) { s.story->PickUP(); }},
      {6, 7, 7, [](StoryCity& s) { return s.story->photoObj.get() == s.giver->jailNumber.get() && s.giver->jailNumber; },
       [](StoryCity& s) {
         // Looking north from beyond the jail, the number is behind the player.
         s.city.MovePlayer(Vector3(0, 0.05f, 120));
         s.city.Wait(0.1);
         EXPECT_FALSE(s.story->CheckPhoto()) << "the number is out of sight";
         // A failed photo must leave the step as it was, so that the player can try again.
         EXPECT_EQ(s.giver->currDlg, 6);
         // The phone's camera before the jail, looking at its number.
         engine::GameObject* phone = engine::GameObject::Create("PhoneCam");
         // Eight metres along +z from the number, turned half round to look back at it.
         phone->transform()->SetPositionAndRotation(s.giver->jailNumber->transform()->position() + Vector3(0, 0, 8),
                                                    engine::Quaternion::Euler(0, 180, 0));
         phone->AddComponent<engine::Camera>();
         // Gives the new camera some frames before the photo is judged.
         s.city.Wait(0.1);
         EXPECT_TRUE(s.story->CheckPhoto());
         // A successful photo clears its target.
         EXPECT_FALSE(s.story->photoObj);
       }},
      {7, 8, 8, [](StoryCity&) { return true; },
       [](StoryCity& s) {
         // The streak has to be exactly 3: neither 2 nor 4 counts.
         for (int streak : {2, 4}) EXPECT_FALSE(s.story->CheckTaxiFare(streak)) << streak;
         EXPECT_EQ(s.giver->currDlg, 7);
         EXPECT_TRUE(s.story->CheckTaxiFare(3));
       }},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.step);
    // Each row boots a city of its own, so no errand inherits state from the one before.
    StoryCity s([&] { Store(row.step, 0); });
    ASSERT_TRUE(s.Ready());
    s.Talk();
    EXPECT_EQ(s.story->currGoal, row.goal);
    EXPECT_EQ(s.Objective(), s.story->missionGoals[static_cast<size_t>(row.goal)]);
    EXPECT_TRUE(row.setUp(s));
    // Taken after the talk and before the completion, so the difference holds the reward and
    // nothing else.
    const int money = Bank::Instance()->MyMoney;
    // Makes sure that the message checked below comes from this completion and was not on screen
    // before.
    EXPECT_NE(s.Message(), kComplete);
    row.complete(s);
    EXPECT_EQ(s.giver->currDlg, row.next);
    EXPECT_EQ(s.Message(), kComplete);
    // The reward does not have to arrive at once; by now the 500 for the race must be there.
    s.city.Wait(3.1);
    EXPECT_EQ(Bank::Instance()->MyMoney - money, row.step == 1 ? 500 : 0) << "only the race pays";
  }
}

TEST(Story, ThePackagesCountToThreeAndClearTheCounter) {
  StoryCity s([] { Store(2, 0); });
  ASSERT_TRUE(s.Ready());
  s.Talk();
  // The third pickup empties the counter instead of showing "3/3 Collected".
  for (const char* shown : {"1/3 Collected", "2/3 Collected", ""}) {
    s.story->PickUP();
    EXPECT_EQ(s.Counter(), shown);
  }
  EXPECT_EQ(s.story->currGoal, 4);
  EXPECT_FALSE(StoryCity::On(s.giver->objectCollectMission));
  // The battery errand goes through PickUP as well, so the count has to start again from zero.
  EXPECT_EQ(s.story->pickedUpCount, 0);
}

// A city loaded at step 3: the first talk never takes money, one more than a second later
// does and leads to the battery, which then completes.
TEST(Story, ThePaymentWaitsForASecondTalkAndLeadsToTheBattery) {
  StoryCity s([] { Store(3, 0); });
  ASSERT_TRUE(s.Ready());
  // Enough for the price of 3000, so the first talk is not refused for lack of money.
  Bank::Instance()->MyMoney = 5000;
  s.Talk();
  EXPECT_EQ(s.story->currGoal, 4) << "the payment's objective, not the load's 0";
  EXPECT_EQ(s.Objective(), s.story->missionGoals[4]);
  EXPECT_EQ(Bank::Instance()->MyMoney, 5000);
  // Still at the payment step: the first talk only names the objective.
  EXPECT_EQ(s.giver->currDlg, 3);
  // The payment needs more than a second between the talks.
  s.city.Wait(1.1);
  s.Talk();
  // 5000 - 3000 = 2000.
  EXPECT_EQ(Bank::Instance()->MyMoney, 2000);
  EXPECT_EQ(s.giver->currDlg, 4);
  // The talk that takes the money also moves on to the battery, without a third visit.
  EXPECT_EQ(s.story->currGoal, 5);
  EXPECT_TRUE(StoryCity::On(s.giver->batteryCollectMission));
  s.story->PickUP();
  EXPECT_EQ(s.giver->currDlg, 5) << "the battery completes";
}

TEST(Story, APaymentWithTooLittleMoneyChangesNothingButTheTalkStillPlays) {
  StoryCity s([] { Store(3, 0); });
  ASSERT_TRUE(s.Ready());
  // One short of the price of 3000, which tests the edge of the comparison.
  Bank::Instance()->MyMoney = 2999;
  s.Talk();
  // Waits as long as the paying test does, so the money is the only reason left for a refusal.
  s.city.Wait(1.1);
  s.Talk();
  EXPECT_EQ(Bank::Instance()->MyMoney, 2999);
  EXPECT_EQ(s.giver->currDlg, 3);
  EXPECT_EQ(s.story->currGoal, 4);
  EXPECT_FALSE(StoryCity::On(s.giver->batteryCollectMission));
  EXPECT_EQ(s.Objective(), s.story->missionGoals[4]);
}

TEST(Story, TheGiverRefusesWhileWanted) {
  StoryCity s([] { Store(1, 0); });
  ASSERT_TRUE(s.Ready());
  // Set directly; the refusal shows one star for each wanted level.
  s.city.hub->wantedLevel = 3;
  s.Talk();
  EXPECT_EQ(s.ShortMessage(), "Reduce Wanted Level \u2605\u2605\u2605");
  // The goal keeps its value from loading, because the refused talk does not set an objective.
  EXPECT_EQ(s.story->currGoal, 0);
  EXPECT_FALSE(s.city.hub->PlayingCutScene) << "no conversation";
  EXPECT_FALSE(StoryCity::On(s.giver->carMission));
}

// Street gangs alerted earlier do not count towards the story gang.
TEST(Story, TheGangErrandEndsWithTheLastStoryGangster) {
  StoryCity s([] { Store(5, 0); });
  ASSERT_TRUE(s.Ready());
  // Done before the talk, so street gangsters wrongly included in the count would make it too
  // high.
  for (size_t g = 0; g < s.city.population->Gangs.size(); ++g) s.city.population->AlertGang(static_cast<int>(g));
  s.Talk();
  ASSERT_TRUE(StoryCity::On(s.giver->gangMission1));
  // The count of living gangsters is checked once the player has arrived at the gang's place.
  s.city.MovePlayer(s.giver->gangMission1->transform()->position() + Vector3(0, 0.05f, 0));
  s.city.Wait(0.1);
  // The argument true includes inactive members, so the list holds the whole gang.
  std::vector<ManAI*> gang = s.giver->gangMission1->GetComponentsInChildren<ManAI>(true);
  ASSERT_FALSE(gang.empty());
  EXPECT_EQ(s.story->aliveGangstas, static_cast<int>(gang.size()));
  for (ManAI* member : gang) {
    // Checked before each death, so completing before the last gangster falls would fail.
    EXPECT_EQ(s.giver->currDlg, 5);
    member->Die(Vector3::zero(), false, false);
  }
  EXPECT_EQ(s.giver->currDlg, 6);
  EXPECT_TRUE(s.city.h.Logged("All Killed"));
  EXPECT_FALSE(StoryCity::On(s.giver->gangMission1));
}

TEST(Story, TheIntroReplaysFromItsTriggerUntilTheFirstTalk) {
  // With no step stored, the story begins at its intro.
  StoryCity s;
  ASSERT_TRUE(s.Ready());
  EXPECT_FALSE(s.giver->gameObject()->activeSelf()) << "the giver comes after the intro";
  for (int play = 0; play < 2; ++play) {
    SCOPED_TRACE(play);
    // The trigger's own position lies above the ground, so the offset brings the player down to
    // standing height.
    s.city.MovePlayer(s.story->cutSceneTrigger->transform()->position() + Vector3(0, -0.95f, 0));
    s.city.Wait(0.1);
    ASSERT_TRUE(StoryCity::On(s.story->CutScene1));
    EXPECT_FALSE(s.city.hub->player->gameObject()->activeSelf());
    // 19 s and then 1.5 s bracket the end of the scene: still running at 19 s, over by 20.5 s.
    s.Skip(19.0);
    EXPECT_TRUE(StoryCity::On(s.story->CutScene1));
    s.Skip(1.5);
    EXPECT_FALSE(StoryCity::On(s.story->CutScene1)) << "the animation ends it before its timer";
    EXPECT_TRUE(s.city.hub->player->gameObject()->activeSelf());
    EXPECT_TRUE(s.giver->gameObject()->activeSelf());
    EXPECT_EQ(s.Objective(), s.story->missionGoals[0]);
    EXPECT_TRUE(StoryCity::On(s.story->cutSceneTrigger));
    // Leaves the trigger, so that the second pass enters it anew.
    s.city.MovePlayer(s.story->cutSceneTrigger->transform()->position() + Vector3(0, 0, 15));
    s.city.Wait(0.1);
  }
  EXPECT_TRUE(s.city.hub->worldMarker->gameObject()->activeSelf()) << "the marker shows the giver";
  s.Talk();
  // The first talk is what retires the intro's trigger; a finished replay left it active above.
  EXPECT_FALSE(StoryCity::On(s.story->cutSceneTrigger));
  EXPECT_FALSE(s.city.hub->worldMarker->gameObject()->activeSelf()) << "reached";
}

TEST(Story, CutSceneExtrasWalkOnlyWhileActing) {
  StoryCity s;
  ASSERT_TRUE(s.Ready());
  auto* actions = s.story->CutScene1->GetComponent<CutSceneActions>();
  ASSERT_NE(actions, nullptr);
  ASSERT_FALSE(actions->cSGonks.empty());
  // Started directly, without walking into the trigger.
  s.story->StartCutScene();
  engine::Transform* extra = actions->cSGonks[0].root.get();
  const Vector3 start = extra->position();
  // Half a second in, acting has not begun and the extras must stand still.
  s.city.Wait(0.5);
  EXPECT_FALSE(actions->startActing);
  EXPECT_LT(Vector3::Distance(extra->position(), start), 1e-4f);
  s.city.Wait(2.5);
  EXPECT_TRUE(actions->startActing);
  // Measured from a point where acting is already on, so the standing start does not shorten the
  // distance.
  const Vector3 acting = extra->position();
  s.city.Wait(1.0);
  // Over one second the distance walked equals the speed.
  EXPECT_NEAR(Vector3::Distance(extra->position(), acting), actions->cSGonks[0].speed, 0.05f);
  // Clearing the flag by hand shows that the walk depends on it and not on the scene still
  // running.
  actions->startActing = false;
  const Vector3 stopped = extra->position();
  s.city.Wait(1.0);
  EXPECT_LT(Vector3::Distance(extra->position(), stopped), 1e-4f);
}

// The jail break, the switch to the second hero, the escape and the house.
TEST(Story, TheFinalMissionUnlocksTheSecondHero) {
  StoryCity s([] { Store(8, 0); });
  ASSERT_TRUE(s.Ready());
  s.Talk();
  EXPECT_EQ(s.story->currGoal, 9);
  EXPECT_TRUE(StoryCity::On(s.story->CutScene2));
  // The jail door goes when the second cut scene begins, not when it ends.
  EXPECT_FALSE(StoryCity::On(s.story->jailDoor));
  s.Skip(37.5);
  EXPECT_FALSE(StoryCity::On(s.story->CutScene2));
  EXPECT_TRUE(StoryCity::On(s.story->policeDepLights));
  EXPECT_TRUE(s.city.hub->player->gameObject()->activeSelf());
  EXPECT_LT(Vector3::Distance(s.city.hub->gonkPositions[1]->position(), Vector3(-242.0449f, 4.867633f, -352.5861f)), 1e-3f);
  // The switch's arrival moves the story on (the hub's own test covers the camera flight).
  s.story->currGoal = 10;
  // With the goal at 10, dropping the wanted level to zero ends the escape and gives 11.
  s.city.population->WantedLevelZero(true);
  EXPECT_EQ(s.story->currGoal, 11);
  EXPECT_EQ(s.Objective(), s.story->missionGoals[11]);
  ASSERT_TRUE(s.story->richieHouseTrigger->gameObject()->activeSelf());
  // The world marker now points to the house, where the player is sent next.
  EXPECT_LT(Vector3::Distance(s.city.hub->worldMarker->position(), s.story->richieHouseTrigger->position()), 1e-3f);
  // While the goal is 11, asking for the first hero brings up the reminder about the house.
  s.ui->SwitchGonk(0);
  EXPECT_EQ(s.ShortMessage(), "Go To Richie's House!");
  s.city.MovePlayer(s.story->richieHouseTrigger->position() + Vector3(0, -0.95f, 0));
  s.city.Wait(0.1);
  EXPECT_TRUE(StoryCity::On(s.story->CutScene3));
  s.Skip(37.5);
  EXPECT_EQ(s.story->currGoal, 12);
  // This stored value is what makes a later load start without the story.
  EXPECT_EQ(engine::PlayerPrefs::GetInt(MyPlayerPrefs::Heros, 0), 1);
  EXPECT_EQ(s.story->RichieDoor->tag, "HDoor");
  EXPECT_FALSE(s.story->richieHouseTrigger->gameObject()->activeSelf());
}

TEST(Story, LoweringTheWantedLevelToZeroEndsTheEscapeToo) {
  StoryCity s([] { Store(8, 0); });
  ASSERT_TRUE(s.Ready());
  // At goal 9 a wanted level of zero changes nothing, while at goal 10 it moves the goal to 11.
  for (int goal : {9, 10}) {
    s.story->currGoal = goal;
    s.city.hub->wantedLevel = 2;
    // From 2 to 1 star: the escape is not over until the level reaches zero.
    s.city.hub->WantedLevelDown();
    EXPECT_EQ(s.story->currGoal, goal) << "not at 1 star";
    s.city.hub->WantedLevelDown();
    EXPECT_EQ(s.story->currGoal, goal == 10 ? 11 : 9);
  }
  EXPECT_TRUE(s.story->richieHouseTrigger->gameObject()->activeSelf());
}

TEST(Story, AReloadShowsTheGiverAtOnceAndAfterTheUnlockTheStoryIsGone) {
  {
    // The inner block destroys this city before the next one boots.
    StoryCity s([] { Store(4, 0); });
    ASSERT_TRUE(s.Ready());
    EXPECT_TRUE(s.giver->gameObject()->activeSelf());
    // Past step 0 the intro has no further use, so its scene and trigger are gone, while the jail
    // door stays for the final mission.
    EXPECT_FALSE(s.story->CutScene1);
    EXPECT_FALSE(s.story->cutSceneTrigger);
    EXPECT_TRUE(s.story->jailDoor);
  }
  StoryCity s([] { Store(8, 1); });
  // Only the city is asserted, because StoryCity::Ready demands a giver and there is none after
  // the unlock.
  ASSERT_TRUE(s.city.Ready());
  ASSERT_NE(s.story, nullptr);
  EXPECT_EQ(s.story->Giver(), nullptr);
  // The list holds addresses, so the loop tests the story's own references and not copies of them.
  for (const auto* gone : {&s.story->CutScene1, &s.story->CutScene2, &s.story->CutScene3, &s.story->prisonMike,
                           &s.story->jailDoor, &s.story->cutSceneTrigger}) {
    EXPECT_FALSE(*gone);
  }
  EXPECT_EQ(s.story->RichieDoor->tag, "HDoor");
}

TEST(Story, AStoredStepOutOfRangeIsClamped) {
  // Valid steps run from 0 to 8: -4 becomes 0, while 9 and the huge value become 8.
  for (const auto& [stored, step] : std::vector<std::pair<int, int>>{{-4, 0}, {9, 8}, {1 << 30, 8}}) {
    // The init capture gives the lambda an ordinary variable, since C++17 does not let it capture
    // a structured binding by name.
    StoryCity s([stored = stored] { Store(stored, 0); });
    ASSERT_TRUE(s.Ready());
    EXPECT_EQ(s.giver->currDlg, step) << stored;
    EXPECT_TRUE(s.city.h.Logged("MissionControl: stored story step " + std::to_string(stored) + " is out of range"));
    s.Talk();
    // Either sign is enough: a conversation or scene is playing, or the goal is already one above
    // the clamped step.
    EXPECT_TRUE(s.city.hub->PlayingCutScene || s.story->currGoal == step + 1) << "the talk works";
  }
}

// The taxi errand's check: a missing or far or worn-out taxi is replaced at the stand.
TEST(Story, TheTaxiErrandReplacesAMissingFarOrWornOutTaxi) {
  // The job is the CrazyTaxi component and the body is the taxi itself. The other fields give its
  // distance from the stand in metres, its health, and whether a new one is expected.
  struct Case {
    bool job, body;
    float away;
    int32_t health;
    bool replaced;
  };
  // In order: no job, a job without a taxi, a taxi 30 m away, one nearby with health 20, and one
  // nearby in good health, which is kept.
  for (const Case c : {Case{false, false, 0, 1000, true}, Case{true, false, 0, 1000, true}, Case{true, true, 30, 1000, true},
                       Case{true, true, 5, 20, true}, Case{true, true, 5, 1000, false}}) {
    SCOPED_TRACE(::testing::Message() << c.job << c.body << c.away << " " << c.health);
    StoryCity s([] { Store(7, 0); });
    ASSERT_TRUE(s.Ready());
    const engine::Transform* stand = s.city.population->taxiSpawnPoint.get();
    ASSERT_NE(stand, nullptr);
    if (!c.job) {
      s.city.hub->crazyTaxi = nullptr;
    } else if (c.body) {
      engine::GameObject* taxi = engine::Instantiate(s.city.hub->garageCars[28], stand->position() + Vector3(c.away, 0, 0),
                                                     stand->rotation());
      ASSERT_NE(taxi, nullptr);
      taxi->GetComponent<VehicleParent>()->carHealth = c.health;
      // A job that the hub already has is reused and only gets the new taxi.
      if (!s.city.hub->crazyTaxi) s.city.hub->crazyTaxi = engine::GameObject::Create("CrazyTaxi")->AddComponent<CrazyTaxi>();
      s.city.hub->crazyTaxi->taxiRB = taxi->GetComponent<engine::Rigidbody>();
    } else {
      s.city.hub->crazyTaxi = engine::GameObject::Create("CrazyTaxi")->AddComponent<CrazyTaxi>();
    }
    // Counts the root objects with a VehicleParent less than a metre from the stand. The test's
    // own taxi, at least 5 m off, is not among them.
    const auto atStand = [&] {
      int n = 0;
      for (engine::GameObject* root : engine::Engine::Current().activeScene()->GetRootGameObjects()) {
        // The condition adds 1 when true and 0 when false; the null test comes first, so distances
        // are measured for vehicles only.
        n += root->GetComponent<VehicleParent>() != nullptr && Vector3::Distance(root->transform()->position(), stand->position()) < 1.0f;
      }
      return n;
    };
    // Taken before the talk, so a vehicle already at the stand is not mistaken for the
    // replacement.
    const int before = atStand();
    s.Talk();
    EXPECT_EQ(s.story->currGoal, 8);
    EXPECT_EQ(atStand() - before, c.replaced ? 1 : 0);
  }
}

// With the hub, display, effects, population and bank gone, the entry points still work.
TEST(Story, TheEntryPointsAreSafeWithoutTheRestOfTheCity) {
  // A bare engine without the city scene, so lookups of the hub, the display and the rest find
  // nothing.
  engine::testing::Harness h;
  engine::GameObject* object = engine::GameObject::Create("MissionControl");
  auto* story = object->AddComponent<MissionControl>();
  auto* giver = engine::GameObject::Create("Giver")->AddComponent<Mission>();
  // Registered by hand, since there is no scene to fill the list.
  story->missions.emplace_back(giver);
  h.Step(1, 0.02);
  // Covers pickup, gang, jail and house goals, with each entry point called whether or not it fits
  // the goal.
  for (int goal : {0, 3, 5, 9, 11}) {
    story->currGoal = goal;
    story->PickUP();
    story->StartCutScene();
    story->EndCutScene();
    // With one gangster left, the next call goes down the path of the last kill.
    story->aliveGangstas = 1;
    story->GangstaKilled();
    story->CarMissionComplete();
    giver->CheckMission();
    // Changes the giver's step for the next pass; the remainder keeps it between 0 and 8.
    giver->currDlg = goal % 9;
  }
  story->currGoal = 10;
  story->PoliceDefeated();
  // The goal moves on even though there is no hub to show a marker.
  EXPECT_EQ(story->currGoal, 11);
  EXPECT_FALSE(giver->TakeMoney(1)) << "no bank pays nothing";
}

}  // namespace
}  // namespace game::testing
