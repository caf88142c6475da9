// The character buttons of the booted city: refusals, the fan-out and the switch.

#include <gtest/gtest.h>

#include "engine/core/core.h"
#include "engine/core/game_object.h"
#include "engine/storage/player_prefs.h"
#include "engine/testing/harness.h"
#include "game/city/mission_control.h"
#include "game/core/game_manager.h"
#include "game/core/progress_manager.h"
#include "game/save/player_prefs_keys.h"
#include "game/scenes/build_scenes.h"
#include "game/scenes/city_scene.h"
#include "game/ui/ui_manager.h"

namespace game {
namespace {

// Loads the city with a kept ProgressManager and presses the character buttons through
// UIManager::SwitchGonk. The first press only opens the fan of the two other buttons; a press
// while it is open either switches the character or is refused. Refusals show in the action text,
// while the hub's IsSwitching and selectedGonk tell whether a switch really began.
class CharacterButtons : public ::testing::Test {
 protected:
  engine::testing::Harness h;
  GameManager* hub = nullptr;
  UIManager* ui = nullptr;

  void SetUp() override {
    RegisterBuild(h.engine());
    engine::GameObject* keep = engine::GameObject::Create("ProgressManager");
    keep->AddComponent<ProgressManager>();
    // Loading the city would otherwise destroy this object together with the scene it was created
    // in.
    engine::DontDestroyOnLoad(keep);
    // Written before the city loads, so the scene finds it when it starts.
    engine::PlayerPrefs::SetInt(MyPlayerPrefs::Heros, 1);
    h.engine().LoadSceneNow(kCitySceneIndex);
    h.Step(1, 0.02);
    hub = GameManager::Instance();
    ui = UIManager::Instance();
  }

  bool Fanned() const { return ui->otherChars[0]->gameObject()->activeSelf() && ui->otherChars[1]->gameObject()->activeSelf(); }
  std::string Said() const { return ui->actionText->text(); }
};

TEST_F(CharacterButtons, RefuseInOrderAndLeaveTheFanAsItWas) {
  ASSERT_EQ(ui->charButtons.size(), 3u);
  ui->SwitchGonk(1);
  ASSERT_TRUE(Fanned()) << "the first press opens the fan";
  EXPECT_FALSE(hub->IsSwitching);
  h.Step(50, 0.02);
  // After 50 frames of 0.02 s, a full second, the buttons have slid to their places in the fan.
  EXPECT_LT(engine::Vector3::Distance(ui->otherChars[0]->localPosition(), engine::Vector3(150, 0, 0)), 0.01f);
  EXPECT_LT(engine::Vector3::Distance(ui->otherChars[1]->localPosition(), engine::Vector3(100, -75, 0)), 0.01f);

  // All three obstacles are set up at once and then removed one at a time, so each message also
  // proves its rank: wanted level, then hidden character, then mission goal.
  hub->wantedLevel = 2;
  hub->player->gameObject()->SetActive(false);
  MissionControl::Control()->currGoal = 11;
  ui->SwitchGonk(1);
  EXPECT_EQ(Said(), "Reduce Wanted Level First!");
  hub->wantedLevel = 0;
  ui->SwitchGonk(1);
  EXPECT_EQ(Said(), "Can't Switch Right Now!");
  hub->player->gameObject()->SetActive(true);
  ui->SwitchGonk(1);
  EXPECT_EQ(Said(), "Go To Richie's House!");
  EXPECT_FALSE(hub->IsSwitching);
  EXPECT_TRUE(Fanned()) << "a refusal leaves the fan open";

  // With every obstacle gone, only the missing character can stop the next press.
  MissionControl::Control()->currGoal = 0;
  ui->SwitchGonk(2);  // the third button has no character to play
  EXPECT_FALSE(hub->IsSwitching);
  EXPECT_EQ(hub->selectedGonk, 0);
}

TEST_F(CharacterButtons, ASecondPressSwitchesAndFoldsTheFan) {
  ui->SwitchGonk(0);
  ui->SwitchGonk(1);
  EXPECT_TRUE(hub->IsSwitching);
  EXPECT_EQ(hub->selectedGonk, 1);
  EXPECT_EQ(ui->policeStatusTxt->text(), "Mike");
  // The fan is refilled with the buttons that follow the chosen one, wrapping round: after 1 come
  // 2 and 0.
  EXPECT_EQ(ui->otherChars[0].get(), ui->charButtons[2].get());
  EXPECT_EQ(ui->otherChars[1].get(), ui->charButtons[0].get());
  h.Step(7, 0.02);  // 0.14 s: still folding
  EXPECT_TRUE(ui->otherChars[0]->gameObject()->activeSelf());
  // Two more frames bring the total to 0.18 s, by which time the fold is over and both buttons are
  // hidden.
  h.Step(2, 0.02);
  EXPECT_FALSE(ui->otherChars[0]->gameObject()->activeSelf());
  EXPECT_FALSE(ui->otherChars[1]->gameObject()->activeSelf());

  ui->SwitchGonk(0);  // the character is hidden during the flight
  EXPECT_EQ(Said(), "Can't Switch Right Now!");
  EXPECT_EQ(hub->selectedGonk, 1);
}

}  // namespace
}  // namespace game
