// The display's buttons on the booted city: collecting what is in view, F on the first
// button showing, the pauses over slow motion, the car reset, saving, stunt help and the
// mini-game hand-over.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "engine/core/core.h"
#include "engine/core/time.h"
#include "engine/input/key_code.h"
#include "engine/input/scripted_input.h"
#include "engine/storage/player_prefs.h"
#include "engine/ui/canvas_group.h"
#include "game/fx/interactable.h"
#include "game/fx/time_control.h"
#include "engine/math/mathf.h"
#include "game/save/bank.h"
#include "game/save/inventory.h"
#include "game/save/player_prefs_keys.h"
#include "game/vehicles/mobile_input_get.h"
#include "game/vehicles/vehicle_parent.h"
#include "game/weapons/gun_id.h"
#include "tests/game/fx/city_fx_fixture.h"
#include "tests/game/weapons/city_view.h"

namespace game {
namespace {

using testing::kViewFrame;

// Presses the display's buttons on the booted city and checks their effect on money, objects,
// vehicles and time. The Actions tests place a thing in front of the player, wait a frame so that
// it comes into view, and then call the action or tap a key. The Pauses tests follow the time
// scale through TimeControl, where menu, map, photo preview and stunt help each hold a pause of
// their own over any slow motion. Time runs again only when the last holder lets go.
float Scale() { return engine::Time::timeScale(); }
float Step() { return engine::Time::fixedDeltaTime(); }

// Starts each test with a known balance of 1000, so payments and prices can be read as
// differences. The bank is looked up only once Ready has succeeded.
struct Actions : ::testing::Test, testing::CityView {
  engine::ScriptedInput* input = &engine::ScriptedInput::Install();
  Bank* bank = nullptr;

  void SetUp() override {
    ASSERT_TRUE(Ready());
    bank = Bank::Instance();
    ASSERT_NE(bank, nullptr);
    bank->MyMoney = 1000;
  }
};

TEST_F(Actions, CollectPaysOnlyForMoneyAndMoneyBalls) {
  struct Case {
    const char* what;
    const char* tag;
    const char* name;
    float distance;
    // A range, because cash pays an amount from 10 to 35 that the test does not fix, while a money
    // ball pays exactly 1.
    int paidMin, paidMax;
    bool removed, deactivated;
  };
  // The ball and the crate share a tag, so only the name tells them apart. A ball is switched off
  // where cash is destroyed, which is why removed and deactivated are separate columns.
  for (const Case& c : {
           Case{"cash", "Money", "Cash", 3.0f, 10, 35, true, false},
           Case{"a money ball", "Phzx", "CMO(Clone)", 3.0f, 1, 1, false, true},
           Case{"another loose prop", "Phzx", "Crate", 3.0f, 0, 0, false, false},
           Case{"a sign", "Untagged", "Sign", 3.0f, 0, 0, false, false},
           Case{"cash out of reach", "Money", "Cash", 30.0f, 0, 0, false, false},
       }) {
    SCOPED_TRACE(c.what);
    bank->MyMoney = 1000;
    // The reference reads as null once the object is destroyed, which is how the test recognises
    // removal. A raw pointer would be left dangling.
    engine::Ref<engine::GameObject> prop = Prop(c.name, c.tag, c.distance);
    Wait(kViewFrame);
    ui->CollectMoney();
    // Gives the destruction of the collected object a frame to take effect.
    Wait(kViewFrame);
    EXPECT_GE(bank->MyMoney - 1000, c.paidMin);
    EXPECT_LE(bank->MyMoney - 1000, c.paidMax);
    EXPECT_EQ(prop.get() == nullptr, c.removed);
    if (engine::GameObject* left = prop.get()) {
      EXPECT_EQ(left->activeSelf(), !c.deactivated);
      // Cleared away so that the next case has only its own prop in view.
      engine::Destroy(left);
      Wait(kViewFrame);
    }
  }
}

TEST_F(Actions, BuyTryAndInteractNeedTheirKindOfThingInView) {
  Prop("Sign", "WPN", 3.0f);  // a shop item without its gun id
  Wait(kViewFrame);
  // Drops the lines logged so far, so the count below covers the four presses alone.
  h.ClearLog();
  ui->BuyTryWeapon(true);
  ui->BuyTryWeapon(false);
  ui->Interact();
  ui->OpenDoor();
  EXPECT_EQ(bank->MyMoney, 1000);
  EXPECT_EQ(h.logLines().size(), 0u) << "nothing fitting in view: nothing happens";
}

TEST_F(Actions, FRunsOnlyTheFirstButtonShowing) {
  struct Case {
    std::vector<int> showing;  // 0 drive, 1 money, 2 weapon, 3 ammo, 4 grab, 5 interact
    int ran;                   // -1: none
  };
  // The thing in view fits every button: cash with a gun id (outside the shop) and a switch.
  grabber->CancelInvoke("CheckPickup");  // the buttons stay as each case puts them
  Inventory* shop = Inventory::Instance();
  ASSERT_NE(shop, nullptr);
  // Below the 10 that cash pays at least, so the price cannot be confused with a collection:
  // buying ammunition leaves 993.
  shop->ammoPrice = 7;
  // The order tried is drive, money, weapon, ammunition, grab, interact. With grab and interact
  // both showing, grab takes the key, so the voice line of interact must not appear, and none of
  // the effects checked here happens.
  for (const Case& c : {Case{{0, 1}, 0}, Case{{0, 1, 2, 3, 4, 5}, 0}, Case{{1, 3}, 1}, Case{{2, 3}, 2},
                        Case{{3, 4}, 3}, Case{{4, 5}, -1}, Case{{5}, 5}, Case{{}, -1}}) {
    SCOPED_TRACE(::testing::PrintToString(c.showing));
    engine::Ref<engine::GameObject> thing = Prop("Thing", "Money", 3.0f);
    // Unsold and not part of the shop, so the weapon action ends in a refusal that can be counted
    // in the log.
    thing->AddComponent<GunId>()->bought = false;
    thing->AddComponent<Interactable>();
    // The positions match the numbers used in showing, so the order of this array must follow the
    // list in Case.
    engine::Ref<engine::GameObject>* buttons[] = {&ui->driveButton, &ui->moneyButton, &ui->weaponBuyButton,
                                                  &ui->ammoButton,  &ui->grabBtn,     &ui->interactBtn};
    for (auto* button : buttons) (*button)->SetActive(false);
    for (int i : c.showing) (*buttons[i])->SetActive(true);
    bank->MyMoney = 1000;
    Wait(kViewFrame);
    h.ClearLog();
    input->TapKey(engine::KeyCode::F);
    Wait(3 * kViewFrame);
    // Driving has no other effect to observe here, so its hidden button is the evidence. The
    // button is also hidden in cases that never showed it, hence the extra look at the first
    // entry.
    const bool drove = !ui->driveButton->activeSelf() && c.showing.size() > 0 && c.showing.front() == 0;
    EXPECT_EQ(drove, c.ran == 0) << "with no vehicle at hand the drive action puts its button away";
    EXPECT_EQ(thing.get() == nullptr, c.ran == 1) << "collected";
    EXPECT_EQ(h.LogCount("Buying Gun refused: the item is not in the shop"), c.ran == 2 ? 1 : 0);
    EXPECT_EQ(h.LogCount("Interactable: Thing has no voices to play"), c.ran == 5 ? 1 : 0);
    // The money case is left out because its payout varies; its evidence is the vanished object.
    if (c.ran != 1) {
      EXPECT_EQ(bank->MyMoney, c.ran == 3 ? 1000 - shop->ammoPrice : 1000) << "ammunition";
    }
    if (engine::GameObject* left = thing.get()) engine::Destroy(left);
    Wait(kViewFrame);
  }
}

TEST_F(Actions, FSkipsADriveButtonUnderAHiddenPanel) {
  grabber->CancelInvoke("CheckPickup");
  engine::Ref<engine::GameObject> cash = Prop("Cash", "Money", 3.0f);
  engine::GameObject* panel = engine::GameObject::Create("CarPanel", ui->transform());
  // Replaces the drive button with one under a panel. With the panel off, the button's own active
  // flag stays true, so F has to look at the whole hierarchy to see that it is not showing.
  ui->driveButton = engine::GameObject::Create("Drive", panel->transform());
  ui->moneyButton->SetActive(true);
  panel->SetActive(false);
  Wait(kViewFrame);
  input->TapKey(engine::KeyCode::F);
  Wait(3 * kViewFrame);
  EXPECT_EQ(cash.get(), nullptr) << "the money button's action ran";
  // Any payout from the cash raises the balance above the 1000 set at the start.
  EXPECT_GT(bank->MyMoney, 1000);
}

TEST_F(Actions, ResetLiftsTheCarUprightOnItsHeadingAndTheButtonComesBack) {
  engine::GameObject* car = engine::GameObject::Create("Car");
  car->AddComponent<VehicleParent>();
  MobileInputGet* input0 = car->AddComponent<MobileInputGet>();
  car->transform()->SetPosition({40.0f, 1.0f, 60.0f});
  // Pitched by 30 and rolled by 150 degrees, so the car lies nearly on its roof. The reset may
  // keep only the heading of 70.
  car->transform()->SetEulerAngles({30.0f, 70.0f, 150.0f});
  ui->carResetBtn->SetActive(true);

  ui->ResetCar();  // on foot: a car at hand is not reset
  EXPECT_TRUE(ui->carResetBtn->activeSelf());
  // Both are needed for a reset: a car to act on and the player sitting in it.
  hub->carToDrive = input0;
  hub->InTheCar = true;
  ui->ResetCar();
  // The car is raised by 2.5, from 1.0 to 3.5, and is not moved sideways.
  EXPECT_NEAR(engine::Vector3::Distance(car->transform()->position(), {40.0f, 3.5f, 60.0f}), 0.0f, 1e-4f);
  const engine::Vector3 euler = car->transform()->eulerAngles();
  // Compared as the shortest turn, since an angle just below 360 is as good as one just above 0.
  EXPECT_NEAR(engine::Mathf::DeltaAngle(euler.x, 0.0f), 0.0f, 0.01f);
  EXPECT_NEAR(engine::Mathf::DeltaAngle(euler.y, 70.0f), 0.0f, 0.01f);
  EXPECT_NEAR(engine::Mathf::DeltaAngle(euler.z, 0.0f), 0.0f, 0.01f);
  EXPECT_FALSE(ui->carResetBtn->activeSelf());
  hub->InTheCar = false;  // the test's car is not driven by the hand-off
  hub->carToDrive = nullptr;
  // 2.9 s and another 0.2 s bracket a delay of 3 s before the button returns.
  Wait(2.9);
  EXPECT_FALSE(ui->carResetBtn->activeSelf());
  Wait(0.2);
  EXPECT_TRUE(ui->carResetBtn->activeSelf());
}

TEST_F(Actions, VehicleButtonsWithoutTheirVehicleDoNothing) {
  // A door trigger left the drive button up for a helicopter that is gone.
  ui->PlayMG_Btn->SetActive(true);
  ui->vType = VehicleType::Helicopter;
  ui->EnterExitCar();
  EXPECT_TRUE(ui->PlayMG_Btn->activeSelf()) << "nothing was entered, so nothing is put away";
  // The animator's flag must stay off as well, because nobody took a seat.
  EXPECT_FALSE(ui->GetComponent<engine::Animator>()->GetBool("ShowMob"));
  ui->vType = VehicleType::Car;
  h.ClearLog();
  // Each of these acts on a car, plane or helicopter. With none at hand they must return quietly
  // and log nothing.
  ui->MakeCarJump();
  ui->CarShoot();
  ui->ShootFromPlane(true);
  ui->ShootFromPlane(false);
  ui->ShootFromHelicopter(true);
  ui->ShootFromHelicopter(false);
  ui->JumpFromCar();
  EXPECT_EQ(h.logLines().size(), 0u);
  EXPECT_FALSE(hub->InTheCar);
}

TEST_F(Actions, SaveSaysWhetherTheGameWasSaved) {
  // Reads the text anew at each call, so the same helper serves both saves.
  const auto said = [this] { return ui->taskCompleteTxt->text(); };
  ui->SaveGame();
  EXPECT_EQ(said(), "Game Saved");
  // A folder where the money file goes: that file cannot be written.
  const std::filesystem::path blocked = std::filesystem::path(h.dataFolder()) / "BankSave.quirn";
  // The first save has left a file of this name, and a folder cannot be created while it is there.
  std::filesystem::remove(blocked);
  std::filesystem::create_directory(blocked);
  ui->SaveGame();
  EXPECT_EQ(said(), "Could not save the game");
  for (const char* word : {"Comp", "Fail"}) EXPECT_EQ(said().find(word), std::string::npos) << word;
}

TEST_F(Actions, MiniGameWithNoneInReachYetChangesNothing) {
  // With no game offered yet, the player must stay active and the display visible, or the screen
  // would be left empty.
  ui->StartMiniGame(true);
  EXPECT_TRUE(player->gameObject()->activeSelf());
  EXPECT_FLOAT_EQ(ui->GetComponent<engine::CanvasGroup>()->alpha, 1.0f);

  engine::GameObject* game = engine::GameObject::Create("Bowling");
  game->transform()->SetPosition(player->transform()->position() + engine::Vector3(5, 0, 0));
  // Inactive at first, so finding it active later shows that the start switched it on.
  game->SetActive(false);
  ui->MiniGames.emplace_back(game);
  // The search for a game nearby runs from time to time and not on every frame, so the test waits
  // long enough for one to happen.
  Wait(3.1);  // the offer finds it
  ui->StartMiniGame(true);
  EXPECT_TRUE(game->activeSelf());
  EXPECT_FALSE(player->gameObject()->activeSelf());
  // The display is made invisible through its alpha, so its object stays active and can take the
  // call that ends the game.
  EXPECT_FLOAT_EQ(ui->GetComponent<engine::CanvasGroup>()->alpha, 0.0f);
  ui->StartMiniGame(false);
  EXPECT_FALSE(game->activeSelf());
  EXPECT_TRUE(player->gameObject()->activeSelf());
  EXPECT_FLOAT_EQ(ui->GetComponent<engine::CanvasGroup>()->alpha, 1.0f);
}

// ---------------------------------------------------------------------------
// Pauses

struct Pauses : ::testing::Test, testing::CityFx {
  // Both are looked up while the fixture is being built, after its CityFx base. SetUp then turns a
  // missing one into a plain failure before a test uses it.
  UIManager* ui = UIManager::Instance();
  TimeControl* keeper = TimeControl::Instance();
  void SetUp() override {
    ASSERT_NE(ui, nullptr);
    ASSERT_NE(keeper, nullptr);
  }
};

TEST_F(Pauses, ResumeGivesBackSlowMotionWithItsStepAndSensitivity) {
  fx->SLowMo(0.2f);
  // Taken after the slow motion has begun, because these are the values a resume must restore, not
  // the normal ones.
  const float slowScale = Scale(), slowStep = Step(), slowLook = look->sensitivity;
  ASSERT_LT(slowScale, 1.0f);
  ui->PauseGame();
  EXPECT_FLOAT_EQ(Scale(), 0.0f);
  // Frames go by during the pause to show that they neither end the slow motion nor change what
  // will be given back.
  h.Step(10, 0.05);
  ui->ResumeGame();
  EXPECT_FLOAT_EQ(Scale(), slowScale);
  EXPECT_FLOAT_EQ(Step(), slowStep);
  EXPECT_FLOAT_EQ(look->sensitivity, slowLook);
}

TEST_F(Pauses, EachPauseGivesBackOnlyItsOwn) {
  // Held directly through the keeper, so this pause belongs to neither the menu nor the map.
  keeper->Pause();  // a photo preview of the phone
  ui->PauseGame();
  ui->ResumeGame();
  EXPECT_FLOAT_EQ(Scale(), 0.0f) << "the preview still holds time";
  keeper->Resume();
  EXPECT_FLOAT_EQ(Scale(), 1.0f);

  // Surplus resumes must do nothing. If they were counted, they could cancel a pause that someone
  // else takes later.
  ui->ResumeGame();  // no pause of its own
  ui->ResumeGame();
  EXPECT_FLOAT_EQ(Scale(), 1.0f);
  ui->OpenMap(true);
  ui->ResumeGame();
  EXPECT_FLOAT_EQ(Scale(), 0.0f) << "a resume does not end the map's pause";
  // Now the map and the menu both hold time, and closing the map leaves the menu's hold in place.
  ui->PauseGame();
  ui->OpenMap(false);
  EXPECT_FLOAT_EQ(Scale(), 0.0f) << "closing the map does not end the pause menu";
  ui->ResumeGame();
  EXPECT_FLOAT_EQ(Scale(), 1.0f);
}

TEST_F(Pauses, StuntHelpStopsTimeOncePerDevice) {
  engine::GameObject* carObject = engine::GameObject::Create("StuntCar");
  carObject->AddComponent<VehicleParent>();
  GameManager* hub = GameManager::Instance();
  hub->carToDrive = carObject->AddComponent<MobileInputGet>();
  hub->carToDrive->useAccelerometer = false;  // stunt mode off
  hub->InTheCar = true;
  // At 1 the help is still due. It comes up at the first activation and not at a later one.
  engine::PlayerPrefs::SetInt(MyPlayerPrefs::FirstStunt, 1);
  ui->ActivateStuntMode();
  EXPECT_TRUE(ui->stuntHelp->activeSelf());
  EXPECT_EQ(ui->stuntScoreText->text(), "Score: 0");
  EXPECT_FLOAT_EQ(Scale(), 0.0f);
  // The help holds a pause of its own, so only HideStuntHelp sets time going again.
  ui->ResumeGame();  // Escape over the help
  EXPECT_FLOAT_EQ(Scale(), 0.0f);
  ui->HideStuntHelp();
  EXPECT_FLOAT_EQ(Scale(), 1.0f);
  // The same call toggles the mode, and leaving it clears the score text.
  ui->ActivateStuntMode();  // off
  EXPECT_EQ(ui->stuntScoreText->text(), "");
  ui->ActivateStuntMode();  // on again: the help was seen
  EXPECT_FALSE(ui->stuntHelp->activeSelf());
  EXPECT_FLOAT_EQ(Scale(), 1.0f);
  // The hub is put back on foot and lets go of the car made for this test.
  hub->InTheCar = false;
  hub->carToDrive = nullptr;
}

TEST_F(Pauses, MenuLeavesAtNormalSpeed) {
  // Slow motion, menu and map all affect time here, and leaving has to undo the three together.
  // Otherwise the next scene would start frozen or slowed.
  fx->SLowMo(0.2f);
  ui->PauseGame();
  ui->OpenMap(true);
  ui->GoToMenu();
  EXPECT_FLOAT_EQ(Scale(), 1.0f);
  // Slow motion changes the physics step along with the scale, so the step has to return to 0.02
  // as well.
  EXPECT_FLOAT_EQ(Step(), 0.02f);
}

TEST_F(Pauses, EscapeClosesTheOpenMapThenPauses) {
  auto* input = &engine::ScriptedInput::Install();
  ui->OpenMap(true);
  ASSERT_FLOAT_EQ(Scale(), 0.0f);
  input->TapKey(engine::KeyCode::Escape);
  // Two frames let the tap be seen and pass. Time must then be running: one press closes the map
  // and may not open the pause menu as well.
  h.Step(2, 0.02);
  EXPECT_FALSE(ui->Map->activeSelf());
  EXPECT_FLOAT_EQ(Scale(), 1.0f);
  input->TapKey(engine::KeyCode::Escape);
  h.Step(2, 0.02);
  EXPECT_FLOAT_EQ(Scale(), 0.0f);
  // The menu is shown through the animator, so its flag is checked along with the stopped time.
  EXPECT_TRUE(ui->GetComponent<engine::Animator>()->GetBool("Pause"));
  // With the menu open, the same key resumes the game.
  input->TapKey(engine::KeyCode::Escape);
  h.Step(2, 0.02);
  EXPECT_FLOAT_EQ(Scale(), 1.0f);
}

}  // namespace
}  // namespace game
