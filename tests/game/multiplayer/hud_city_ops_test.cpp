// The match display's copies of the city display's operations: one code on either
// display's same-named fields, the few differences of the match, and the F key on the
// map's car.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "engine/anim/animator.h"
#include "engine/anim/animator_controller.h"
#include "engine/core/core.h"
#include "engine/input/scripted_input.h"
#include "engine/physics/rigidbody.h"
#include "engine/render/camera.h"
#include "engine/testing/harness.h"
#include "engine/ui/image.h"
#include "engine/ui/pointer_event_data.h"
#include "engine/ui/text.h"
#include "game/core/game_manager.h"
#include "game/multiplayer/mp_game_manager.h"
#include "game/multiplayer/mp_player_controller.h"
#include "game/multiplayer/mp_ui_manager.h"
#include "game/save/bank.h"
#include "game/scenes/match_scene_parts.h"
#include "game/ui/place_marker.h"
#include "game/ui/ui_manager.h"
#include "match_canvas_fixture.h"
#include "match_helpers.h"
#include "match_rig.h"

namespace game::testing {
namespace {

// Creates a child of root with a Text on it and binds that same component to the display's field,
// so a test can reach it through the pointer or the field.
engine::Text* Label(engine::GameObject& root, engine::Ref<engine::Text>& field, const char* name) {
  engine::Text* text = engine::GameObject::Create(name, root.transform())->AddComponent<engine::Text>();
  field = text;
  return text;
}

// Does for a plain object what Label does for a text. The object is left active, so a test that
// needs it hidden at the start has to switch it off itself.
engine::GameObject* Object(engine::GameObject& root, engine::Ref<engine::GameObject>& field, const char* name) {
  engine::GameObject* o = engine::GameObject::Create(name, root.transform());
  field = o;
  return o;
}

// One wiring and one script for either display: the same field names, the same calls, the
// same results, each on its own fields and through its own hub.
template <class Hub, class Display>
void RunSharedOperations() {
  engine::testing::Harness h;
  engine::GameObject* hubObject = engine::GameObject::Create("Hub");
  Hub* hub = hubObject->AddComponent<Hub>();
  engine::GameObject* root = engine::GameObject::Create("Display");
  Display* ui = root->AddComponent<Display>();
  Label(*root, ui->moneyAddedText, "MoneyAdded");
  engine::GameObject* buy = Object(*root, ui->weaponBuyButton, "WeaponBuy");
  // The tag hangs under the button and is left active itself. The first check on it can therefore
  // pass only if the trial call switched it off, and the second only if the next call switched it
  // on again.
  engine::GameObject* tag = engine::GameObject::Create("PriceTag", buy->transform());
  buy->SetActive(false);
  engine::GameObject* drive = Object(*root, ui->driveButton, "Drive");
  engine::GameObject* lockObject = Object(*root, ui->ch_rocket, "Lock");
  engine::Image* lock = lockObject->AddComponent<engine::Image>();
  h.Step(2);
  // The steps come first so that delayed calls set up at startup already exist and are dropped
  // here. Otherwise one could fire during the 1.1 seconds stepped below and change what is being
  // checked.
  hub->CancelInvoke();

  ui->ShowWeaponBuyButton(true, true);
  EXPECT_TRUE(buy->activeSelf());
  EXPECT_FALSE(tag->activeSelf()) << "a gun on trial has no price tag";
  ui->ShowWeaponBuyButton(true, false);
  EXPECT_TRUE(tag->activeSelf());

  // A gain is written with a plus and a space, so 200 gives "+ 200". A loss keeps its own minus
  // sign with no space, so -50 gives "-50".
  ui->ShowEarnedText(200);
  EXPECT_EQ(ui->moneyAddedText->text(), "+ 200");
  ui->ShowEarnedText(-50);
  EXPECT_EQ(ui->moneyAddedText->text(), "-50");
  // The extra tenth of a second carries the clock past the one-second delay, so the check does not
  // depend on which frame the clearing falls in.
  h.StepSeconds(1.1);
  EXPECT_EQ(ui->moneyAddedText->text(), "") << "cleared a second later, by name";

  ui->ColorCH(engine::Color::red());
  EXPECT_EQ(lock->color, engine::Color::red());

  // The drive button for a helicopter that is not there: the display's hub puts the
  // display's own button away.
  ui->vType = VehicleType::Helicopter;
  // The button was created active, so finding it off shows that the call really hid it. No vehicle
  // was wired to the hub, so InTheCar has to stay false.
  ui->EnterExitCar();
  EXPECT_FALSE(drive->activeSelf());
  EXPECT_FALSE(hub->InTheCar);
}

// Both runs go through the same template lines, so a failure would name the same place for either
// display. The trace tells them apart. Each run builds its own harness and objects, and nothing is
// carried from one to the other.
TEST(DisplayCopies, TheCitysOperationsRunTheSameOnEitherDisplaysOwnFields) {
  {
    SCOPED_TRACE("city");
    RunSharedOperations<GameManager, UIManager>();
  }
  {
    SCOPED_TRACE("match");
    RunSharedOperations<MPGameManager, MPUIManager>();
  }
}

// The match canvas with its manager (clock stopped), a display animator whose layer 11
// holds the notification timer, and the copies' buttons as the scene builds them.
class MatchDisplayCopies : public ::testing::Test {
 protected:
  // Builds the canvas first, then the animator's layers, and only then the animator that uses
  // them. The display gets its animator last, after the startup frames, so those frames cannot
  // replace the reference the tests rely on.
  void SetUp() override {
    const MatchCanvas canvas = MakeMatchCanvas();
    match = canvas.match;
    ui = canvas.ui;
    auto controller = std::make_shared<engine::AnimatorController>("MatchHud");
    for (const char* flag : {"GameOver", "ShowMob", "MS"}) controller->AddBool(flag);
    for (const char* trigger : {"Notif", "ShowMsg", "Flash", "AT"}) controller->AddTrigger(trigger);
    // Pads by the current count, so it does not matter how many layers a new controller starts
    // with. When the count reaches 11, indices 0 to 10 are taken and the next layer added gets
    // index 11, which is kNotificationLayer.
    while (static_cast<int>(controller->layers.size()) < MPUIManager::kNotificationLayer) {
      controller->AddLayer("Spare " + std::to_string(controller->layers.size())).AddState("Idle");
    }
    engine::AnimatorLayer& notification = controller->AddLayer("Notification");
    notification.AddState("Shown");
    notification.AddState("NTimer");
    animator = engine::GameObject::Create("HudAnimator")->AddComponent<engine::Animator>(controller);
    harness.Step(2);
    match->CancelInvoke();
    ui->anim = engine::Ref<engine::Animator>(animator);
  }

  // GoogleTest builds a new fixture for each test, so the harness exists before SetUp makes any
  // object. The raw pointers below own nothing and are good only within the one test.
  engine::testing::Harness harness;
  MPGameManager* match = nullptr;
  MPUIManager* ui = nullptr;
  engine::Animator* animator = nullptr;
};

TEST_F(MatchDisplayCopies, TheCanvasHasEveryCopiedButtonHiddenUntilShown) {
  engine::Ref<engine::GameObject>* hidden[] = {&ui->moneyButton, &ui->weaponBuyButton, &ui->ammoButton,
                                               &ui->driveButton, &ui->nosButton,       &ui->carShootBtn,
                                               &ui->grabBtn,     &ui->doorBtn,         &ui->interactBtn,
                                               &ui->slowMoTxt,   &ui->carJumpBtn,      &ui->jumpOutCarBtn,
                                               &ui->PlayMG_Btn,  &ui->selfieUi,        &ui->heightSlider,
                                               &ui->carResetBtn, &ui->CarControls,     &ui->HeliControls,
                                               &ui->planeControls};
  // The reference is asserted before it is used, because the next line dereferences it. Visibility
  // is checked through the hierarchy, so a control hidden by its parent panel also counts as
  // hidden.
  for (auto* field : hidden) {
    ASSERT_TRUE(*field);
    EXPECT_FALSE((*field)->activeInHierarchy()) << (*field)->name;
  }
  EXPECT_GT(ui->weaponBuyButton->transform()->childCount(), 0) << "the price tag";
  for (auto* slider : {&ui->hoverSlider, &ui->nosSlider, &ui->planeSpeed, &ui->planeTurn, &ui->planeHealth, &ui->camSLider}) {
    EXPECT_TRUE(*slider);
  }
  EXPECT_TRUE(ui->speedNeedle && ui->speedTxt && ui->stuntImg && ui->slowMoSlider && ui->Hud);
  // Each panel shows the moment the hand-off asks.
  ui->ShowDriveButton(true);
  EXPECT_TRUE(ui->driveButton->activeInHierarchy());
}

TEST_F(MatchDisplayCopies, DrivingOutHidesOnlyTheMiniGameOffer) {
  ui->PlayMG_Btn->SetActive(true);
  // Raised beforehand so that the check below means something: if getting out put the phone away,
  // this flag would drop to false.
  animator->SetBool("ShowMob", true);
  // Driving a car that is gone: the hand-off leaves it, and the button hides the offer.
  match->InTheCar = true;
  ui->vType = VehicleType::Car;
  // InTheCar is true but no car is assigned, so this call takes the way out: it clears the flag
  // and hides the offer.
  ui->EnterExitCar();
  EXPECT_FALSE(match->InTheCar);
  EXPECT_FALSE(ui->PlayMG_Btn->activeSelf());
  EXPECT_TRUE(animator->GetBool("ShowMob")) << "no phone is put away in a match";
  // With nothing at hand the offer stays.
  ui->PlayMG_Btn->SetActive(true);
  // The flag is now false and there is still no car, so this call neither gets in nor out, and the
  // offer must be left alone.
  ui->EnterExitCar();
  EXPECT_TRUE(ui->PlayMG_Btn->activeSelf());
}

TEST_F(MatchDisplayCopies, TheSpeedometerTakesTheSpeedInKilometresAnHour) {
  // The value is shown as given, with no conversion. The label rounds to the nearest whole number,
  // so 120.6 reads 121 and not 120, while the needle keeps the fraction. NaN has to read as zero
  // on both.
  const struct {
    float v;
    const char* shown;
    float needle;
  } cases[] = {{57.4f, "57 kmh", -57.4f}, {0.0f, "0 kmh", 0.0f}, {120.6f, "121 kmh", -120.6f}, {NAN, "0 kmh", 0.0f}};
  for (const auto& c : cases) {
    ui->UpdateSpeedometer(c.v);
    EXPECT_EQ(ui->speedTxt->text(), c.shown) << c.v;
    // The needle turns one degree about z for each kilometre an hour, in the negative direction.
    // Comparing rotations by the angle between them avoids the trouble that -57.4 and 302.6
    // degrees are the same turn.
    const engine::Quaternion expected = engine::Quaternion::Euler(0.0f, 0.0f, c.needle);
    EXPECT_NEAR(engine::Quaternion::Angle(ui->speedNeedle->transform()->localRotation(), expected), 0.0f, 0.05f) << c.v;
  }
}

TEST_F(MatchDisplayCopies, TheNotificationTimerRunsOnLayerElevenAndLinesStayLines) {
  ui->ShowNotification(false);
  harness.Step(1);
  EXPECT_TRUE(animator->GetCurrentAnimatorStateInfo(MPUIManager::kNotificationLayer).IsName("NTimer"));
  // A literal is a line of text, never the timer's switch.
  animator->Play("Shown", MPUIManager::kNotificationLayer, 0.0f);
  // In C++ a string literal converts to bool in preference to std::string, because the pointer
  // conversion is built in. A bool overload beside a std::string one would therefore take this
  // call and start the timer. The check on the state below catches that.
  ui->ShowNotification("A Power up has been spawned!");
  harness.Step(1);
  EXPECT_EQ(ui->notifText->text(), "A Power up has been spawned!");
  EXPECT_TRUE(animator->GetCurrentAnimatorStateInfo(MPUIManager::kNotificationLayer).IsName("Shown"));
}

TEST_F(MatchDisplayCopies, MoneyShowsOnlyTheAmountAndGameOverSaysALine) {
  auto* bank = engine::GameObject::Create("Bank")->AddComponent<Bank>();
  bank->MyMoney = 1250;
  // Emptied first, with 1250 in the bank, so that a balance written by the update would show up in
  // the check below.
  ui->moneyText->SetText("");
  ui->UpdateMoneyText(75, true);
  EXPECT_EQ(ui->moneyAddedText->text(), "+ 75");
  EXPECT_EQ(ui->moneyText->text(), "") << "no money label in a match";
  // Clears the "+ 75" left from the first call. Without this the empty check could not tell
  // whether the call with false wrote anything.
  ui->ResetRewardText();
  ui->UpdateMoneyText(75, false);
  EXPECT_EQ(ui->moneyAddedText->text(), "");

  ui->gameOverMsgs = {"Wasted!", "Try again"};
  ui->GameOver(true);
  EXPECT_TRUE(animator->GetBool("GameOver"));
  // Either line may be picked, so the test accepts both. It keeps its own copy of the text to
  // compare with after the screen is hidden.
  const std::string line = ui->gameOverTxt->text();
  EXPECT_TRUE(line == "Wasted!" || line == "Try again") << line;
  ui->GameOver(false);
  EXPECT_FALSE(animator->GetBool("GameOver"));
  EXPECT_EQ(ui->gameOverTxt->text(), line) << "hiding leaves the line";

  // The door button opens nothing, with or without an avatar.
  ui->doorBtn->SetActive(true);
  // Emptied just before the call, so the count below covers only what OpenDoor logs.
  harness.ClearLog();
  ui->OpenDoor();
  EXPECT_TRUE(ui->doorBtn->activeSelf());
  EXPECT_EQ(harness.logLines().size(), 0u);
}

TEST_F(MatchDisplayCopies, ATapOnTheMapSetsTheWaypointWhereTheMapShowsIt) {
  // The pillar starts at the origin and is given to the match before the tap. A position away from
  // zero later on shows that the tap moved it.
  engine::GameObject* pillar = engine::GameObject::Create("WorldMarker");
  match->worldMarker = engine::Ref<engine::Transform>(pillar->transform());
  ui->OpenMap(true);
  harness.Step(1);
  auto* tap = ui->mapImage->gameObject()->GetComponent<PlaceMarker>();
  ASSERT_NE(tap, nullptr) << "the map image takes the taps";
  engine::PointerEventData data;
  data.position = {700.0f, 400.0f};
  // A tap is the press and the release together, here at the same point, so it is not a drag
  // across the map.
  tap->OnPointerDown(data);
  tap->OnPointerUp(data);
  ASSERT_TRUE(ui->marker->gameObject()->activeSelf());
  // Saved now because PlaceMarkerOnWorld moves the same marker. The test is a round trip: map
  // point to world position and back, which must agree within 0.01 on each axis.
  const engine::Vector2 tapped = ui->marker->anchoredPosition();
  const engine::Vector3 world = pillar->transform()->position();
  EXPECT_GT(std::abs(world.x) + std::abs(world.z), 0.0f);
  // The waypoint put back on the map by its world position lands where the tap was.
  ui->PlaceMarkerOnWorld(world);
  EXPECT_NEAR(ui->marker->anchoredPosition().x, tapped.x, 0.01f);
  EXPECT_NEAR(ui->marker->anchoredPosition().y, tapped.y, 0.01f);
}

TEST(MatchCopiesOnTheRig, FAtTheCarDrivesInAndOutOnce) {
  MatchRig rig(2);
  ASSERT_TRUE(IntoMatch(rig, 2, 1, 2));
  ASSERT_TRUE(rig.PumpUntil([&] { return Playing(rig, 0) && Playing(rig, 1); }, 10 * kRoundsPerSecond));
  MPGameManager& match = Match(rig, 0);
  MPPlayerController& me = Own(rig, 0);
  MPUIManager* ui = nullptr;
  engine::GameObject* car = nullptr;
  engine::ScriptedInput* input = nullptr;
  // The lookups run inside With(0) so that the display, the car and the input are the ones
  // belonging to player 0, not to the other player in the rig.
  rig.With(0, [&] {
    ui = MPUIManager::Instance();
    car = engine::GameObject::Find("MP_Car_01(Clone)");
    input = &engine::ScriptedInput::Install();
  });
  ASSERT_NE(car, nullptr);
  // Calls the trigger handler directly with the door's collider, which stands in for walking up to
  // the car. The drive button must be showing before F is pressed, as the key acts through it.
  rig.With(0, [&] { me.OnTriggerEnter(*car->transform()->Find("Door")->gameObject()->GetComponent<engine::Collider>()); });
  ASSERT_TRUE(ui->driveButton->activeInHierarchy());
  ui->moneyButton->SetActive(true);  // later in the order: F runs only the drive button

  rig.With(0, [&] { input->TapKey(engine::KeyCode::F); });
  rig.Pump(3);
  EXPECT_TRUE(match.InTheCar) << "one press enters, and nothing else takes the same press";
  EXPECT_TRUE(ui->CarControls->activeSelf());
  EXPECT_TRUE(ui->jumpOutCarBtn->activeInHierarchy());
  // The car's camera reads the dial out in kilometres an hour.
  rig.With(0, [&] { car->GetComponent<engine::Rigidbody>()->SetVelocity(car->transform()->forward() * 10.0f); });
  // The velocity was set to 10 metres a second, and 10 times 3.6 is 36 kilometres an hour. The
  // tolerance of 4 below leaves room for speed lost while these rounds run.
  rig.Pump(2);
  const std::string speed = ui->speedTxt->text();
  // More than four characters means there is something before " kmh". This keeps the substr start
  // in range and gives stof a number to read, which it does up to the space.
  ASSERT_GT(speed.size(), 4u);
  EXPECT_EQ(speed.substr(speed.size() - 4), " kmh");
  EXPECT_NEAR(std::stof(speed), 36.0f, 4.0f) << speed;

  rig.With(0, [&] { input->TapKey(engine::KeyCode::F); });
  rig.Pump(3);
  EXPECT_FALSE(match.InTheCar);
  EXPECT_FALSE(ui->CarControls->activeSelf());
  EXPECT_FALSE(ui->driveButton->activeSelf());
}

// The match's car panel is the city's: the buttons the car has, and its reset button a
// moment after getting in, away again on foot.
TEST(MatchCopiesOnTheRig, TheCarsButtonsShowAsOnTheCitysPanel) {
  MatchRig rig(2);
  ASSERT_TRUE(IntoMatch(rig, 2, 1, 2));
  ASSERT_TRUE(rig.PumpUntil([&] { return Playing(rig, 0) && Playing(rig, 1); }, 10 * kRoundsPerSecond));
  MPGameManager& match = Match(rig, 0);
  MPPlayerController& me = Own(rig, 0);
  MPUIManager* ui = nullptr;
  engine::GameObject* car = nullptr;
  rig.With(0, [&] {
    ui = MPUIManager::Instance();
    car = engine::GameObject::Find("MP_Car_01(Clone)");
  });
  ASSERT_NE(car, nullptr);
  // The door trigger comes first, since it puts the car within reach for the call that follows.
  // This test calls the match directly and leaves the key out of it.
  rig.With(0, [&] {
    me.OnTriggerEnter(*car->transform()->Find("Door")->gameObject()->GetComponent<engine::Collider>());
    match.EnterOrExitCar();
  });
  rig.Pump(3);
  ASSERT_TRUE(match.InTheCar);
  EXPECT_TRUE(ui->driftBtn->activeSelf()) << "four wheels drift";
  EXPECT_FALSE(ui->carResetBtn->activeSelf()) << "not at once";
  // Three rounds after getting in, the reset button is still off. Four more seconds of rounds are
  // enough for its delay to run out.
  rig.Pump(4 * kRoundsPerSecond);
  EXPECT_TRUE(ui->carResetBtn->activeSelf());

  // The same call is used for both directions. With InTheCar true it now takes the player out.
  rig.With(0, [&] { match.EnterOrExitCar(); });
  rig.Pump(3);
  EXPECT_FALSE(match.InTheCar);
  EXPECT_FALSE(ui->carResetBtn->activeSelf());
  // Checked through the hierarchy, because the drift button may be out of sight through its parent
  // panel while its own flag is still on. The reset button above must be switched off itself.
  EXPECT_FALSE(ui->driftBtn->activeInHierarchy());
}

}  // namespace
}  // namespace game::testing
