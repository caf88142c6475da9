// The story's checkpoint race in the booted city: the counter and the loss with the
// allowance growing, the checkpoints in order, and which race car is in the world.

#include <gtest/gtest.h>

#include <algorithm>

#include <string>

#include "game/city/mission.h"
#include "game/city/mission_control.h"
#include "game/city/race_manager.h"
#include "game/scenes/vehicle_templates.h"
#include "game/vehicles/vehicle_parent.h"
#include "tests/game/weapons/city_view.h"

namespace game::testing {
namespace {

using engine::Vector3;

// Boots a city and follows the race from the giver's countdown to a win or a loss. The fixture
// takes the first race of the first mission, so its pointers may be null and a test has to assert
// RaceReady before using them. Start wakes the race object before calling StartCountDown, and the
// car checked by the tests is in the world once Start returns. CarAt then moves that car from
// checkpoint to checkpoint, while losses are made either by waiting or by calling
// RaceCompleted(false).
struct Race : CityView {
  MissionControl* story = nullptr;
  RaceManager* race = nullptr;

  Race() {
    story = MissionControl::Control();
    // Each link of the lookup may be missing. A null race then fails RaceReady's assertion instead
    // of crashing the constructor.
    const Mission* giver = story != nullptr && !story->missions.empty() ? story->missions.front().get() : nullptr;
    race = giver != nullptr && !giver->races.empty() ? giver->races.front().get() : nullptr;
  }
  // A non-null race implies a non-null story, so testing race first makes the story accesses after
  // it valid.
  bool RaceReady() const { return Ready() && race != nullptr && story->checkPointGate && story->spinner; }
  /// The giver's part: the race woken and counted down; stops just after the start.
  void Start() {
    race->gameObject()->SetActive(true);
    race->StartCountDown();
    Wait(6.1);
  }
  std::string Counter() const { return ui->timerTxt->text(); }
  engine::Transform* Gate() const { return story->checkPointGate.get(); }
  /// The race car put down `ahead` metres short of checkpoint `i`, along its heading.
  void CarAt(size_t i, float ahead = 0.0f) {
    const engine::Transform* point = race->checkPoints[i].get();
    // Subtracting the forward vector puts the car on the approach side, and the 0.8 lifts it clear
    // of the road.
    race->car->SetPosition(point->position() - point->forward() * ahead + Vector3(0, 0.8f, 0));
    Wait(0.1);
  }
};

TEST(RaceTest, CounterStartsOneBelowTheAllowanceAndTheLossComesASecondEarly) {
  Race r;
  ASSERT_TRUE(r.RaceReady());
  EXPECT_FALSE(r.race->gameObject()->activeSelf()) << "asleep until the giver starts it";
  // The same 6.1 s as Start, split in two so that the hidden player can be seen during the
  // countdown.
  r.race->gameObject()->SetActive(true);
  r.race->StartCountDown();
  r.Wait(1.0);
  EXPECT_FALSE(r.player->gameObject()->activeSelf()) << "hidden during the countdown";
  r.Wait(5.1);
  // The counter shows raceTime + extraTime - 1. Before a loss extraTime is 0, so a 60 s race shows
  // 59.
  EXPECT_EQ(r.Counter(), "59 sec left");
  EXPECT_TRUE(r.hub->InTheCar);
  EXPECT_TRUE(r.Gate()->gameObject()->activeSelf());
  EXPECT_TRUE(r.hub->worldArrow->gameObject()->activeSelf());

  // The loss with a short race: raceTime + extraTime - 1 seconds after the start.
  r.race->RaceCompleted(false);
  EXPECT_EQ(r.race->extraTime, 3);
  // With extraTime at 3 the limit becomes 4 + 3 - 1 = 6 s.
  r.race->raceTime = 4;
  r.Start();
  EXPECT_EQ(r.Counter(), "6 sec left");
  // Waiting 5.7 s and then 0.4 s brackets the six-second limit, so a loss that comes too early or
  // too late fails.
  r.Wait(5.7);
  EXPECT_EQ(r.race->extraTime, 3) << "not lost yet";
  r.Wait(0.4);
  EXPECT_EQ(r.race->extraTime, 6) << "lost six seconds after the start";
  EXPECT_EQ(r.Counter(), "");
  EXPECT_FALSE(r.Gate()->gameObject()->activeSelf());
  EXPECT_EQ(r.Gate()->position(), Vector3(0, 100, 0));
  EXPECT_FALSE(r.hub->worldArrow->gameObject()->activeSelf());
  EXPECT_EQ(r.ui->taskCompleteTxt->text(), " Mission Failed! ");

  // The allowance grows by 3 a loss and stops at 21.
  for (int expected : {9, 12, 15, 18, 21, 21, 21}) {
    // Each call counts as a loss without a race being run. The timed loss left 6, so five calls
    // reach 21 and the last two stay there.
    r.race->RaceCompleted(false);
    EXPECT_EQ(r.race->extraTime, expected);
  }
  r.race->raceTime = 60;
  r.Start();
  // 60 + 21 - 1 = 80.
  EXPECT_EQ(r.Counter(), "80 sec left");
}

TEST(RaceTest, OnlyTheNextCheckpointCountsAndTheLastOneWins) {
  Race r;
  ASSERT_TRUE(r.RaceReady());
  r.Start();
  ASSERT_TRUE(r.race->car);
  const size_t last = r.race->checkPoints.size() - 1;
  // The target is still checkpoint 0, so standing at checkpoint 2 must not advance it.
  r.CarAt(2);
  EXPECT_EQ(r.race->tarPoint, 0) << "a later checkpoint out of order does nothing";
  for (size_t i = 0; i < last; ++i) {
    // Fifteen metres short is already close enough to count.
    r.CarAt(i, 15.0f);
    EXPECT_EQ(r.race->tarPoint, static_cast<int>(i) + 1);
    // The gate and the world marker both move on to the new target. The loop stops before the last
    // checkpoint, which has no successor.
    EXPECT_EQ(r.Gate()->position(), r.race->checkPoints[i + 1]->position()) << i;
    EXPECT_EQ(r.hub->worldMarker->position(), r.race->checkPoints[i + 1]->position());
  }
  ASSERT_TRUE(r.race->myMission);
  // Read before the win, because the win advances it. At the last step it stays put, hence the min
  // below.
  const int32_t step = r.race->myMission->currDlg;
  r.CarAt(last, 15.0f);
  // One line per checkpoint, so the early visit to checkpoint 2 must not have logged one.
  EXPECT_EQ(r.h.LogCount("Reached"), static_cast<int>(last) + 1);
  EXPECT_EQ(r.race->myMission->currDlg, std::min(step + 1, Mission::kLastStep)) << "the giver hears of the win";
  EXPECT_FALSE(r.Gate()->gameObject()->activeSelf());
  EXPECT_EQ(r.race->extraTime, 0);
  r.Wait(2.0);
  EXPECT_EQ(r.h.LogCount("Reached"), static_cast<int>(last) + 1) << "nothing counts after the end";
}

TEST(RaceTest, ALostRacesCarStaysUntilTheNextStartAndADeliveryCarGoesAtTheStart) {
  Race r;
  ASSERT_TRUE(r.RaceReady());
  // A delivery car that replaced an exploded one registered itself as the race's car.
  engine::GameObject* delivery = engine::Instantiate(vehicle_templates::kSedan, {-20, 0.8f, -60}, engine::Quaternion::identity());
  r.race->car = delivery->transform();
  // The Ref turns false when its object is destroyed, which a raw pointer could not show.
  const engine::Ref<engine::GameObject> replaced = delivery;
  r.Start();
  EXPECT_FALSE(replaced) << "the delivery car is gone";
  const engine::Ref<engine::Transform> first = r.race->car;
  ASSERT_TRUE(first);
  EXPECT_EQ(r.hub->carToDrive->gameObject(), first->gameObject());

  r.race->RaceCompleted(false);
  r.Wait(1.0);
  ASSERT_TRUE(first) << "a lost race's car stays in the world";
  EXPECT_EQ(r.race->car.get(), first.get());
  r.Start();
  EXPECT_FALSE(first) << "the next start removes it";
  ASSERT_TRUE(r.race->car);
  // The new car stands at the start position, not where the lost race left the old one.
  EXPECT_NEAR(r.race->car->position().z, r.race->startCarPos->position().z, 0.5f);
}

TEST(RaceTest, ThePlayerInAnotherCarEndsUpAtTheWheelOfTheRaceCar) {
  Race r;
  ASSERT_TRUE(r.RaceReady());
  VehicleParent* parked = engine::GameObject::Find(vehicle_templates::kSedan)->GetComponent<VehicleParent>();
  ASSERT_NE(parked, nullptr);
  // EnterOrExitCar acts on carToDrive, so the parked car has to be chosen first.
  r.hub->carToDrive = parked->GetComponent<MobileInputGet>();
  r.hub->EnterOrExitCar();
  ASSERT_TRUE(r.hub->InTheCar);
  r.Start();
  ASSERT_TRUE(r.race->car);
  EXPECT_TRUE(r.hub->InTheCar) << "the start enters the race car instead of taking the player out";
  ASSERT_TRUE(r.hub->carToDrive);
  EXPECT_EQ(r.hub->carToDrive->gameObject(), r.race->car->gameObject());
  EXPECT_FALSE(parked->GetComponent<MobileInputGet>()->enabled()) << "the parked car was left";
  EXPECT_FALSE(r.player->gameObject()->activeSelf());
}

TEST(RaceTest, TheMarkerSpinsAboutItsForwardAxisWhileTheRaceIsAwake) {
  Race r;
  ASSERT_TRUE(r.RaceReady());
  engine::Transform* spinner = r.story->spinner.get();
  const engine::Quaternion before = spinner->localRotation();
  r.Wait(1.0);
  EXPECT_EQ(spinner->localRotation(), before) << "asleep: no spin";
  r.race->gameObject()->SetActive(true);
  r.Wait(1.0);
  // Angle gives the size of the turn without its direction: about 30 degrees in one second.
  const float turned = engine::Quaternion::Angle(before, spinner->localRotation());
  EXPECT_NEAR(turned, 30.0f, 1.5f);
  // A turn about the forward axis leaves the forward vector where it was; a tilt about another
  // axis would show here.
  EXPECT_NEAR(engine::Vector3::Angle(spinner->localRotation() * Vector3::forward(), Vector3::forward()), 0.0f, 0.5f);
}

}  // namespace
}  // namespace game::testing
