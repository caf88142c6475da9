// Map 0's car is one network car for the whole room: whoever gets in holds it and the
// others see it driven (the driver unseen inside); nobody else gets in while it is held,
// and once its driver has left it and it rests the room has it back for the next.

#include <gtest/gtest.h>

#include <string>

#include "engine/input/scripted_input.h"
#include "engine/net/network_view.h"
#include "engine/physics/collider.h"
#include "engine/physics/rigidbody.h"
#include "game/multiplayer/match_protocol.h"
#include "game/multiplayer/mp_ui_manager.h"
#include "match_helpers.h"
#include "match_rig.h"

namespace game::testing {
namespace {

using engine::Vector3;

const std::string kRoomCar = std::string(MatchProtocol::kCar) + "(Clone)";

bool IntoPlay(MatchRig& rig, size_t games) {
  if (!IntoMatch(rig, games, 1, static_cast<int>(games))) return false;
  return rig.PumpUntil([&] { return Playing(rig, 0) && Playing(rig, 1); }, 10 * kRoundsPerSecond);
}

struct RoomCar : ::testing::Test {
  void SetUp() override {
    ASSERT_TRUE(IntoPlay(rig, 2));
    for (size_t i = 0; i < 2; ++i) {
      rig.With(i, [&] { car[i] = engine::GameObject::Find(kRoomCar); });
      ASSERT_NE(car[i], nullptr) << "game " << i;
    }
    // Dropped in at the start; on its wheels by now.
    ASSERT_TRUE(rig.PumpUntil([&] { return Body(0)->velocity().magnitude() < 0.2f; }, 10 * kRoundsPerSecond));
  }
  engine::NetworkView* View(size_t i) { return car[i]->GetComponent<engine::NetworkView>(); }
  engine::Rigidbody* Body(size_t i) { return car[i]->GetComponent<engine::Rigidbody>(); }
  Vector3 At(size_t i) { return car[i]->transform()->position(); }
  int32_t Actor(size_t i) { return Own(rig, i).OwnerActor(); }
  bool HeldBy(int32_t actor) { return View(0)->ownerActor() == actor && View(1)->ownerActor() == actor; }
  bool DriveButton(size_t i) {
    bool on = false;
    rig.With(i, [&] { on = MPUIManager::Instance()->driveButton->activeInHierarchy(); });
    return on;
  }
  /// Game i's avatar walks into its copy's door and presses the drive button.
  void GetIn(size_t i) {
    rig.With(i, [&] {
      Own(rig, i).OnTriggerEnter(*car[i]->transform()->Find("Door")->gameObject()->GetComponent<engine::Collider>());
      Match(rig, i).EnterOrExitCar();
    });
  }

  MatchRig rig{2};
  engine::GameObject* car[2] = {nullptr, nullptr};
};

TEST_F(RoomCar, TheDriversCarIsSeenMovingAndIsTheNextPlayersOnlyOnceLeftAtRest) {
  // The second game (not the master) gets in and takes the car over.
  GetIn(1);
  EXPECT_TRUE(Match(rig, 1).InTheCar);
  ASSERT_TRUE(rig.PumpUntil([&] { return HeldBy(Actor(1)); }, kRoundsPerSecond));
  EXPECT_TRUE(View(1)->isMine());
  EXPECT_FALSE(View(0)->isMine());
  EXPECT_FALSE(Body(1)->isKinematic());
  EXPECT_TRUE(Body(0)->isKinematic());

  // The master's player at the door: no drive button, and no way in.
  GetIn(0);
  EXPECT_FALSE(Match(rig, 0).InTheCar);
  EXPECT_TRUE(rig[0].Logged("The car is driven by another player"));
  rig.Pump(2);
  EXPECT_FALSE(DriveButton(0));
  EXPECT_TRUE(HeldBy(Actor(1)));

  // Driven off: the master's game sees it go.
  const Vector3 start = At(0);
  engine::ScriptedInput* keys = nullptr;
  rig.With(1, [&] { keys = &engine::ScriptedInput::Install(); });
  keys->PressKey(engine::KeyCode::W);
  rig.Pump(3 * kRoundsPerSecond);
  EXPECT_GT(Vector3::Distance(At(1), start), 4.0f);
  EXPECT_GT(Vector3::Distance(At(0), start), 4.0f);
  EXPECT_LT(Vector3::Distance(At(0), At(1)), 1.5f);
  EXPECT_FALSE(DriveButton(0));
  // The driver rides unseen inside on the master's game too, and steps out seen.
  engine::Transform* driver = CopyOf(rig, 0, 1)->avatar.get();
  ASSERT_NE(driver, nullptr);
  EXPECT_FALSE(driver->gameObject()->activeSelf());

  // Out: it rolls to rest under its driver's physics, then goes back to the room, and
  // the master's game has it where it stopped.
  keys->ReleaseKey(engine::KeyCode::W);
  rig.With(1, [&] { Match(rig, 1).EnterOrExitCar(); });
  EXPECT_FALSE(Match(rig, 1).InTheCar);
  ASSERT_TRUE(rig.PumpUntil([&] { return driver->gameObject()->activeSelf(); }, kRoundsPerSecond));
  ASSERT_TRUE(rig.PumpUntil([&] { return HeldBy(0); }, 15 * kRoundsPerSecond));
  EXPECT_LT(Body(1)->velocity().magnitude(), 0.6f);
  EXPECT_FALSE(Body(0)->isKinematic());
  EXPECT_TRUE(Body(1)->isKinematic());
  rig.Pump(kRoundsPerSecond);
  EXPECT_LT(Vector3::Distance(At(0), At(1)), 0.2f);

  // Now the master's player may get in, and holds it in turn.
  EXPECT_TRUE(DriveButton(0));
  GetIn(0);
  EXPECT_TRUE(Match(rig, 0).InTheCar);
  ASSERT_TRUE(rig.PumpUntil([&] { return HeldBy(Actor(0)); }, kRoundsPerSecond));
  EXPECT_FALSE(Body(0)->isKinematic());
}

TEST_F(RoomCar, TwoGettingInAtOnceLeaveOneDriverAndTheOtherOnFoot) {
  GetIn(0);
  GetIn(1);
  ASSERT_TRUE(rig.PumpUntil([&] { return View(0)->ownerActor() != 0 && View(1)->ownerActor() == View(0)->ownerActor(); },
                            kRoundsPerSecond));
  rig.Pump(5);
  const size_t winner = View(0)->ownerActor() == Actor(0) ? 0 : 1;
  const size_t loser = 1 - winner;
  EXPECT_TRUE(Match(rig, winner).InTheCar);
  EXPECT_FALSE(Match(rig, loser).InTheCar);
  EXPECT_TRUE(Own(rig, loser).gameObject()->activeSelf()) << "back on foot";
  EXPECT_TRUE(rig[loser].Logged("The car went to another player"));
  EXPECT_FALSE(Body(winner)->isKinematic());
  EXPECT_TRUE(Body(loser)->isKinematic());
}

}  // namespace
}  // namespace game::testing
