// The city display on a bare canvas: readouts, messages, timers, the dialogue, the
// minimap, the character buttons, the first frame, the mini-game offer and the keys.

#include "game/ui/ui_manager.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/core.h"
#include "engine/core/time.h"
#include "engine/input/key_code.h"
#include "engine/physics/physics.h"
#include "engine/platform/remote_config.h"
#include "engine/storage/player_prefs.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/slider.h"
#include "game/city/mission.h"
#include "game/city/mission_control.h"
#include "game/city/taxi_fx.h"
#include "game/core/progress_manager.h"
#include "game/fx/fx_manager.h"
#include "game/save/bank.h"
#include "game/save/player_prefs_keys.h"
#include "game/vehicles/gearbox_transmission.h"
#include "game/vehicles/mobile_input_get.h"
#include "game/vehicles/stunt_detect.h"
#include "game/vehicles/vehicle_parent.h"
#include "hud_rig.h"

namespace game {
namespace {

using testing::HudRig;
using testing::kFrame;

// Drives the city display through HudRig, which brings the harness, the canvas, the animator and
// the UIManager. A test hangs just the widgets it reads, usually before the first step, because
// that step runs the display's first-frame work. After it the test calls the display or lets time
// pass, then reads texts, animator flags and active states. Tests on this fixture get one rig
// each, while the plain TEST loops build a rig per case so that once-only effects start anew. The
// time scale is global, so tests that slow it down put it back at the end.
struct Hud : ::testing::Test, HudRig {};

// Nothing hands the bank to the display: creating it is enough for the display to find it. The
// tests set the balance directly and read rewards back as the difference.
Bank* MakeBank(int money = 100) {
  Bank* bank = engine::GameObject::Create("Bank")->AddComponent<Bank>();
  bank->MyMoney = money;
  return bank;
}

// The display finds this object by itself too. Flags it reads at the start, such as ShowFps, have
// to be set before the first step.
ProgressManager* MakeSettings() {
  return engine::GameObject::Create("ProgressManager")->AddComponent<ProgressManager>();
}

/// An animator whose "Cheer" trigger shows as the state "Cheering".
engine::Animator* MakePassenger() {
  auto c = std::make_shared<engine::AnimatorController>("Passenger");
  c->AddTrigger("Cheer");
  engine::AnimatorLayer& base = c->AddLayer("Base Layer");
  base.AddState("Sit");
  base.AddState("Cheering");
  // No transition leads back to "Sit", so a cheer can still be read from the current state a frame
  // later.
  base.AddTransition("Sit", "Cheering").When("Cheer");
  return engine::GameObject::Create("Passenger")->AddComponent<engine::Animator>(c);
}

/// What the hub's driven car is, for the taxi passenger's reactions.
enum class Ride { NoCar, PlainCar, TaxiWithoutFx, EmptyTaxi, TaxiWithPassenger };

/// Puts the car of `ride` in the hub's hands; the passenger when there is one.
engine::Animator* Drive(GameManager& hub, Ride ride) {
  // A null result means there is no passenger to watch. The caller then checks just the score and
  // the payment.
  if (ride == Ride::NoCar) return nullptr;
  engine::GameObject* car = engine::GameObject::Create("Car");
  // Every ride except PlainCar is marked as a taxi. PlainCar still runs through to the end and
  // gets a TaxiFx with a passenger, which makes it the case where someone is aboard but must not
  // cheer.
  car->AddComponent<VehicleParent>()->crazyTaxi = ride != Ride::PlainCar;
  hub.carToDrive = car->AddComponent<MobileInputGet>();
  if (ride == Ride::TaxiWithoutFx) return nullptr;
  TaxiFx* fx = car->AddComponent<TaxiFx>();
  if (ride == Ride::EmptyTaxi) return nullptr;
  engine::Animator* passenger = MakePassenger();
  fx->passenger = passenger;
  return passenger;
}

// ---------------------------------------------------------------------------
// Money and the clock

TEST_F(Hud, EarnedAmountsShowSignedAndClearASecondLater) {
  Label(ui->moneyAddedText, "Added");
  Label(ui->moneyText, "Money");
  h.Step(1, kFrame);
  // Zero has no sign, a loss shows its own minus, and a gain gets a plus and a space.
  for (const auto& [amount, shown] : std::vector<std::pair<int, std::string>>{{0, "0"}, {-50, "-50"}, {200, "+ 200"}}) {
    ui->ShowEarnedText(amount);
    EXPECT_EQ(ui->moneyAddedText->text(), shown);
    // The two waits, 0.9 s and then 0.2 s more, enclose the one-second mark, so the clearing is
    // caught without depending on the exact frame.
    h.StepSeconds(0.9, kFrame);
    EXPECT_EQ(ui->moneyAddedText->text(), shown) << "still shown before the second is up";
    h.StepSeconds(0.2, kFrame);
    EXPECT_EQ(ui->moneyAddedText->text(), "") << amount;
  }
  // The bank appears after the display's first frame, so the display has to look it up when the
  // text is updated. The 30 passed below is just the amount to announce; the balance shown comes
  // from the bank.
  MakeBank(1250);
  ui->UpdateMoneyText(30, false);
  EXPECT_EQ(ui->moneyText->text(), "1250$");
  EXPECT_EQ(ui->moneyAddedText->text(), "") << "no amount without showCLT";
  ui->UpdateMoneyText(30, true);
  EXPECT_EQ(ui->moneyAddedText->text(), "+ 30");
}

// Minutes are cut off, not rounded: 13.999 h is 13 h and 59.94 min, shown as 13:59, where rounding
// would give sixty. Five minutes past seven needs the padding zero in both parts.
TEST_F(Hud, ClockShowsHoursAndWholeMinutes) {
  Label(ui->dateTxt, "Date");
  FxManager* fx = engine::GameObject::Create("FxManager")->AddComponent<FxManager>();
  for (const auto& [time, shown] : std::vector<std::pair<float, std::string>>{
           {13.999f, "13:59"}, {7.5f, "07:30"}, {7.0f + 5.0f / 60.0f, "07:05"}, {0.0f, "00:00"}, {23.99f, "23:59"}}) {
    fx->MyTime = time;
    h.Step(1, kFrame);
    EXPECT_EQ(ui->dateTxt->text(), shown) << time;
  }
}

// ---------------------------------------------------------------------------
// Stunt rewards

TEST_F(Hud, StuntRewardsByScore) {
  Label(ui->stuntScoreText, "Score");
  Label(ui->moneyAddedText, "Added");
  Label(ui->moneyText, "Money");
  Bank* bank = MakeBank();
  h.Step(1, kFrame);
  struct Case {
    float score;
    float gravityY;
    int least, most;
  };
  // A reward is a tenth of the score with the fraction dropped: 9 pays nothing, 10 pays 1, 1505
  // pays 150. Above that it is drawn: 1515 falls into the band 150 to 249, and 4500 starts the
  // band 250 to 349. Gravity of -2 halves the result, again dropping the fraction: 30 gives 3 and
  // then 1, 1505 gives 150 and then 75. At -2.01 the full 3 is paid.
  for (const Case& c : {Case{9, -9.81f, 0, 0}, Case{10, -9.81f, 1, 1}, Case{1505, -9.81f, 150, 150},
                        Case{1515, -9.81f, 150, 249}, Case{4499, -9.81f, 150, 249}, Case{4500, -9.81f, 250, 349},
                        Case{30, -2.0f, 1, 1}, Case{1505, -2.0f, 75, 75}, Case{30, -2.01f, 3, 3}}) {
    engine::Physics::SetGravity(engine::Vector3(0, c.gravityY, 0));
    // The random part is drawn afresh each time: look at several rewards.
    for (int i = 0; i < (c.least == c.most ? 1 : 40); ++i) {
      // Balance, text and trigger are put back before each call, so the difference, the amount
      // line and the flash belong to this reward alone. A reward of zero must leave the emptied
      // text empty.
      bank->MyMoney = 100;
      ui->moneyAddedText->SetText("");
      Rearm();
      // The caption changes with each draw, so a text left over from the round before would be
      // noticed.
      ui->UpdateScore("Jump x" + std::to_string(i), c.score);
      const int paid = bank->MyMoney - 100;
      EXPECT_GE(paid, c.least) << c.score;
      EXPECT_LE(paid, c.most) << c.score;
      EXPECT_EQ(ui->stuntScoreText->text(), "Jump x" + std::to_string(i));
      EXPECT_EQ(ui->moneyAddedText->text(), paid > 0 ? "+ " + std::to_string(paid) : "") << c.score;
      EXPECT_EQ(ui->moneyText->text(), std::to_string(bank->MyMoney) + "$");
      h.Step(1, kFrame);
      EXPECT_EQ(Fired("Flash"), paid > 0) << c.score;
    }
  }
}

TEST_F(Hud, StuntRewardWithoutABankStillShowsTheScore) {
  Label(ui->stuntScoreText, "Score");
  Label(ui->moneyAddedText, "Added", "before");
  h.Step(1, kFrame);
  // With a bank this score would pay 150 to 249, so the missing amount and flash come from the
  // missing bank. The text "before" shows that the amount line is not even cleared.
  ui->UpdateScore("Flip", 2000);
  h.Step(1, kFrame);
  EXPECT_EQ(ui->stuntScoreText->text(), "Flip");
  EXPECT_EQ(ui->moneyAddedText->text(), "before");
  EXPECT_FALSE(Fired("Flash"));
}

TEST(HudTaxi, OnlyARealPassengerCheersAStunt) {
  for (Ride ride : {Ride::NoCar, Ride::PlainCar, Ride::TaxiWithoutFx, Ride::EmptyTaxi, Ride::TaxiWithPassenger}) {
    HudRig rig;
    rig.Label(rig.ui->stuntScoreText, "Score");
    GameManager* hub = rig.Hub();
    MakeBank();
    // A plain car may carry someone too: only the taxi job's passenger cheers.
    engine::Animator* passenger = Drive(*hub, ride);
    rig.h.Step(1, kFrame);
    rig.ui->UpdateScore("Drift", 500);
    rig.h.Step(1, kFrame);
    EXPECT_EQ(rig.ui->stuntScoreText->text(), "Drift");
    // A score of 500 pays 50 on top of the 100, whatever the player drives: the passenger affects
    // the cheer and not the money.
    EXPECT_EQ(Bank::Instance()->MyMoney, 150) << static_cast<int>(ride);
    if (passenger != nullptr) {
      // Reached for the plain car and the occupied taxi, the two rides that return a passenger.
      // The first must stay seated.
      EXPECT_EQ(passenger->GetCurrentAnimatorStateInfo(0).IsName("Cheering"), ride == Ride::TaxiWithPassenger)
          << static_cast<int>(ride);
    }
  }
}

// ---------------------------------------------------------------------------
// Messages

TEST_F(Hud, BigMessageCelebratesCompletionAndMournsFailure) {
  Label(ui->taskCompleteTxt, "Task");
  std::vector<engine::RectTransform*> thumbs;
  for (int i = 0; i < 2; ++i) {
    ui->thumbs.emplace_back();
    thumbs.push_back(Rect(ui->thumbs.back(), "Thumb"));
  }
  h.Step(1, kFrame);
  struct Case {
    const char* msg;
    bool flash, notification;
    float thumbScale;  // 0: left as it was
  };
  // "Complete" is looked at before "Failed", as the message with both words counts as a success.
  // The match respects case and needs more than a fragment: "comp fail" is an ordinary message. A
  // failure turns the thumbs over with scale -1 and shows no notification.
  for (const Case& c : {Case{"Mission Complete", true, true, 1.0f}, Case{"Failed the Complete run", true, true, 1.0f},
                        Case{"Mission Failed", true, false, -1.0f}, Case{"Game Saved", false, false, 0.0f},
                        Case{"comp fail", false, false, 0.0f}}) {
    // Neither outcome sets a scale of 2, so a thumb still at 2 was not touched.
    for (engine::RectTransform* thumb : thumbs) thumb->transform()->SetLocalScale(engine::Vector3(2, 2, 2));
    // Switched on again in each round, otherwise a status hidden by an earlier message would pass
    // for one hidden by this message.
    anim->SetBool("MS", true);
    Rearm();
    ui->ShowMessage(c.msg);
    h.Step(1, kFrame);
    EXPECT_EQ(ui->taskCompleteTxt->text(), c.msg);
    EXPECT_TRUE(Fired("ShowMsg")) << c.msg;
    EXPECT_EQ(Fired("Flash"), c.flash) << c.msg;
    EXPECT_EQ(Fired("Notif"), c.notification) << c.msg;
    EXPECT_EQ(anim->GetBool("MS"), !c.flash) << "a finished mission hides its status: " << c.msg;
    const float scale = c.thumbScale != 0.0f ? c.thumbScale : 2.0f;
    for (engine::RectTransform* thumb : thumbs) {
      EXPECT_EQ(thumb->transform()->localScale(), engine::Vector3(scale, scale, scale)) << c.msg;
    }
  }
}

TEST_F(Hud, ActionAndGameOverLines) {
  Label(ui->actionText, "Action", "old");
  Label(ui->gameOverTxt, "GameOver", "old");
  h.Step(1, kFrame);

  ui->ShowActionMessage(true);
  h.Step(1, kFrame);
  EXPECT_EQ(ui->actionText->text(), "HeadShot");
  EXPECT_TRUE(Fired("AT"));
  // Value and saturation at least one half: the brightest channel at 0.5 or more, the
  // dimmest at most half of it; always opaque.
  for (int i = 0; i < 20; ++i) {
    ui->ShowOtherMessage("Combo");
    const engine::Color c = ui->actionText->color;
    // In HSV the brightest channel equals the value and the dimmest is value times (1 -
    // saturation). A value of 0.8 with saturation 0.6 gives 0.8 and 0.32, below the bound of 0.4.
    // The small margin takes up float rounding.
    const float most = std::max({c.r, c.g, c.b});
    const float least = std::min({c.r, c.g, c.b});
    EXPECT_EQ(c.a, 1.0f);
    EXPECT_GE(most, 0.5f);
    EXPECT_LE(least, 0.5f * most + 1e-5f);
  }

  // With a single entry in each list the random pick is certain.
  ui->actionMsgs = {"Nice!"};
  ui->ShowActionMessage(false);
  EXPECT_EQ(ui->actionText->text(), "Nice!");
  ui->gameOverMsgs = {"Wasted"};
  ui->GameOver(true);
  EXPECT_EQ(ui->gameOverTxt->text(), "Wasted");
  EXPECT_TRUE(anim->GetBool("GameOver"));

  // Nothing to draw from: an empty line and a word in the log, no crash.
  ui->actionMsgs.clear();
  ui->gameOverMsgs.clear();
  // Each draw from an empty list adds exactly one log line, hence +1 and then +2. Hiding the game
  // over screen draws nothing, so the count stays at +2.
  const size_t logged = h.logLines().size();
  ui->ShowActionMessage(false);
  EXPECT_EQ(ui->actionText->text(), "");
  EXPECT_EQ(h.logLines().size(), logged + 1);
  ui->GameOver(true);
  EXPECT_EQ(ui->gameOverTxt->text(), "");
  EXPECT_EQ(h.logLines().size(), logged + 2);
  ui->GameOver(false);
  EXPECT_FALSE(anim->GetBool("GameOver"));
  EXPECT_EQ(ui->gameOverTxt->text(), "") << "hiding draws no line";
  EXPECT_EQ(h.logLines().size(), logged + 2);
}

TEST_F(Hud, NotificationShowsOrJumpsToTheEndOfItsTimer) {
  h.Step(1, kFrame);
  ui->ShowNotification(true);
  h.Step(1, kFrame);
  EXPECT_TRUE(Fired("Notif"));
  EXPECT_TRUE(anim->GetCurrentAnimatorStateInfo(UIManager::kNotificationLayer).IsName("Shown"));
  Rearm();
  ui->ShowNotification(false);
  // Read before the next step, since a frame would move the state on from the point it was sent
  // to. Time is normalized here: 0.99 leaves one hundredth of the timer, so the notification ends
  // almost at once.
  const engine::AnimatorStateInfo timer = anim->GetCurrentAnimatorStateInfo(UIManager::kNotificationLayer);
  EXPECT_TRUE(timer.IsName("NTimer"));
  EXPECT_NEAR(timer.normalizedTime, 0.99f, 1e-4f);
  h.Step(1, kFrame);
  EXPECT_FALSE(Fired("Notif"));
}

// ---------------------------------------------------------------------------
// Bars and gauges

TEST_F(Hud, HealthBarHurtsOnlyOnDamageAndTheWholeDisplayFades) {
  Picture(ui->healthBarImg, "Health");
  engine::CanvasGroup* group = canvas->AddComponent<engine::CanvasGroup>();
  h.Step(1, kFrame);
  // The bar follows the health alone, 75 filling it to 0.75. The damage argument decides about the
  // "Hurt" trigger: neither zero nor healing, given as -10, may fire it.
  for (const auto& [health, damage] : std::vector<std::pair<int, int>>{{75, 0}, {40, 35}, {100, -10}}) {
    Rearm();
    ui->UpdateHealthBar(health, damage);
    h.Step(1, kFrame);
    EXPECT_FLOAT_EQ(ui->healthBarImg->fillAmount(), static_cast<float>(health) / 100.0f);
    EXPECT_EQ(Fired("Hurt"), damage > 0) << damage;
  }
  // Presses are refused at exactly zero. A display faded to 0.4 still takes them.
  for (float alpha : {0.0f, 0.4f, 1.0f}) {
    ui->HideUI(alpha);
    EXPECT_EQ(group->alpha, alpha);
    EXPECT_EQ(group->interactable, alpha != 0.0f) << "a hidden display takes no presses";
  }
}

TEST_F(Hud, PlaneSteeringSpringsBackWhenReleased) {
  engine::GameObject* controls = Object(ui->planeControls, "PlaneControls", true);
  engine::Slider* turn = Child("PlaneTurn")->AddComponent<engine::Slider>();
  turn->SetMinValue(-1.0f);
  turn->SetMaxValue(1.0f);
  ui->planeTurn = turn;
  h.Step(1, kFrame);
  struct Case {
    bool shown, held;
    float after;  // from 1 in one frame of 0.1 s
  };
  // Released, the slider loses 0.3 of its full deflection in 0.1 s. It stays put while the player
  // holds it, and also while the plane controls are hidden, even though nobody holds it then.
  for (const Case& c : {Case{true, false, 0.7f}, Case{true, true, 1.0f}, Case{false, false, 1.0f}}) {
    controls->SetActive(c.shown);
    ui->planeSteered = c.held;
    // Full deflection again for each case, so that the expected values do not build on each other.
    turn->SetValue(1.0f);
    h.Step(1, 0.1);
    EXPECT_NEAR(turn->value(), c.after, 1e-5f) << c.shown << c.held;
  }
}

TEST_F(Hud, WantedStarsAndEscapeFill) {
  ui->starSprites = {engine::UiSprite{"Unlit", {}}, engine::UiSprite{"Lit", {}}};
  for (int i = 0; i < 5; ++i) {
    ui->stars.emplace_back();
    Picture(ui->stars.back(), "Star");
  }
  Picture(ui->starFill, "Fill");
  h.Step(1, kFrame);
  // Level 6 is more than there are stars: all five light up and nothing past the last one is
  // touched. The fill is a separate argument, so levels 1 and 5 both show 0.25 with different
  // stars.
  for (int level : {0, 1, 3, 5, 6}) {
    ui->UpdateWantedText(level, 0.25f * static_cast<float>(level % 4));
    for (int i = 0; i < 5; ++i) {
      EXPECT_EQ(ui->stars[static_cast<size_t>(i)]->sprite.name, i < level ? "Lit" : "Unlit") << level << " star " << i;
    }
    EXPECT_FLOAT_EQ(ui->starFill->fillAmount(), 0.25f * static_cast<float>(level % 4));
  }
}

TEST_F(Hud, SpeedometerNeedleSpeedAndGear) {
  Label(ui->speedTxt, "Speed");
  Label(ui->gearBoxTxt, "Gear", "old");
  Rect(ui->speedNeedle, "Needle");
  engine::GameObject* car = engine::GameObject::Create("Car");
  VehicleParent* vp = car->AddComponent<VehicleParent>();
  GearboxTransmission* gears = car->AddComponent<GearboxTransmission>();
  h.Step(1, kFrame);

  // The gear index starts at reverse, then neutral, so a forward gear shows its index less one:
  // index 7 is sixth gear.
  for (const auto& [gear, shown] : std::vector<std::pair<int, std::string>>{{0, "R"}, {1, "N"}, {2, "1"}, {7, "6"}}) {
    gears->currentGear = gear;
    ui->UpdateSpeedometer(vp, gears);
    EXPECT_EQ(ui->gearBoxTxt->text(), shown);
  }
  // A vehicle without a gearbox is allowed. The label must be emptied, not left at the last gear.
  ui->UpdateSpeedometer(vp, nullptr);
  EXPECT_EQ(ui->gearBoxTxt->text(), "");

  struct Case {
    float metresPerSecond;
    const char* shown;
    float needle;  // degrees clockwise
  };
  // Metres per second times 2.23694 give miles per hour, and the needle turns one degree per mile
  // per hour. For 10 m/s that is 22.3694: the text drops the fraction and the needle keeps it.
  for (const Case& c : {Case{0.0f, "0 MPH", 0.0f}, Case{10.0f, "22 MPH", 22.3694f}, Case{30.0f, "67 MPH", 67.1082f}}) {
    vp->velMag = c.metresPerSecond;
    ui->UpdateSpeedometer(vp, gears);
    EXPECT_EQ(ui->speedTxt->text(), c.shown);
    // Clockwise is a negative turn about z. The tolerance of 0.05 degrees is tight enough to tell
    // 22.3694 from the rounded 22.
    const engine::Quaternion expected = engine::Quaternion::Euler(0.0f, 0.0f, -c.needle);
    EXPECT_LT(engine::Quaternion::Angle(ui->speedNeedle->transform()->localRotation(), expected), 0.05f) << c.shown;
  }
}

// ---------------------------------------------------------------------------
// Timers

TEST(HudTaxi, RideCountdownEndsOnceAndHidesTheMarker) {
  // The countdown has to finish and hide the marker with no car and with an empty taxi as well.
  // Those rides merely have nobody to drop off.
  for (Ride ride : {Ride::NoCar, Ride::EmptyTaxi, Ride::TaxiWithPassenger}) {
    HudRig rig;
    GameManager* hub = rig.Hub();
    engine::GameObject* arrow = engine::GameObject::Create("Arrow");
    engine::GameObject* marker = engine::GameObject::Create("Marker");
    hub->worldArrow = arrow->transform();
    hub->worldMarker = marker->transform();
    Drive(*hub, ride);
    engine::GameObject* countdown = rig.Child("RideTimer");
    countdown->AddComponent<engine::Text>();
    rig.h.Step(1, kFrame);

    // The call takes the object, finds its Text and shows the full time at once, before any tick.
    rig.ui->SetRiderTimerTxt(countdown, 3);
    EXPECT_EQ(rig.ui->riderTimerTxt.get(), countdown->GetComponent<engine::Text>());
    const engine::Text& shown = *rig.ui->riderTimerTxt;
    EXPECT_EQ(shown.text(), "3s");
    // Each value is read half a second into its second, well away from the ticks on either side.
    // The last tick comes at 3.0 s, and the extra 0.1 s below steps past it.
    for (const char* expected : {"3s", "2s", "1s"}) {
      rig.h.StepSeconds(0.5, kFrame);
      EXPECT_EQ(shown.text(), expected);
      rig.h.StepSeconds(0.5, kFrame);
    }
    rig.h.StepSeconds(0.1, kFrame);
    EXPECT_EQ(shown.text(), "0s");
    EXPECT_FALSE(arrow->activeSelf());
    EXPECT_FALSE(marker->activeSelf());
    // The log line stands for the drop-off, which needs a passenger aboard. It is counted again
    // after three more seconds to show that it does not repeat.
    EXPECT_EQ(rig.Mentions("gets out unpaid"), ride == Ride::TaxiWithPassenger ? 1 : 0) << static_cast<int>(ride);
    // The countdown is over: no more ticks, no second drop-off.
    arrow->SetActive(true);
    // The arrow was switched on again by hand. If the end of the countdown ran a second time, it
    // would go off once more.
    rig.h.StepSeconds(3.0, kFrame);
    EXPECT_EQ(shown.text(), "0s");
    EXPECT_EQ(rig.ui->riderTimer, 0);
    EXPECT_TRUE(arrow->activeSelf());
    EXPECT_EQ(rig.Mentions("gets out unpaid"), ride == Ride::TaxiWithPassenger ? 1 : 0);
  }
}

TEST_F(Hud, NewRideReplacesTheRunningCountdown) {
  engine::GameObject* first = Child("FirstTimer");
  engine::GameObject* second = Child("SecondTimer");
  first->AddComponent<engine::Text>();
  second->AddComponent<engine::Text>();
  h.Step(1, kFrame);
  ui->SetRiderTimerTxt(first, 10);
  h.StepSeconds(0.5, kFrame);
  // The first countdown is half a second old here. At 1.1 s its own tick would be due, but the new
  // one is then just 0.6 s old and must still show 10.
  ui->SetRiderTimerTxt(second, 10);
  const engine::Text& shown = *second->GetComponent<engine::Text>();
  h.StepSeconds(0.6, kFrame);  // the first ride's tick would have come
  EXPECT_EQ(shown.text(), "10s");
  h.StepSeconds(0.5, kFrame);
  EXPECT_EQ(shown.text(), "9s");
  // Now 3.1 s into the second ride: three ticks, from 10 to 7. A first countdown still running
  // alongside would have taken off more.
  h.StepSeconds(2.0, kFrame);
  EXPECT_EQ(shown.text(), "7s") << "one tick a second";
  EXPECT_EQ(ui->riderTimer, 7);
}

TEST_F(Hud, FrameCounterCountsRealSecondsAlsoInSlowMotion) {
  MakeSettings()->ShowFps = true;
  engine::Text* counter = Label(ui->fps, "Fps");
  // Starts hidden, so the first frame has to switch the counter on because the setting asks for
  // it.
  counter->gameObject()->SetActive(false);
  h.Step(1, kFrame);
  EXPECT_TRUE(counter->gameObject()->activeSelf());
  h.StepSeconds(1.2, kFrame);  // past the first refreshes
  EXPECT_EQ(counter->text(), "64");
  engine::Time::SetTimeScale(0.2f);
  // A refresh interval that spans the change of scale can mix both speeds, so it is allowed to
  // pass unchecked. After it, a counter working in game time would read 320, being 64 frames in
  // 0.2 game seconds.
  h.StepSeconds(3.0, kFrame);  // one refresh across the change
  for (int i = 0; i < 3; ++i) {
    h.StepSeconds(2.5, kFrame);
    EXPECT_EQ(counter->text(), "64") << "slow motion does not change the frame rate";
  }
  // The scale is shared by the whole process and would slow down the tests that follow.
  engine::Time::SetTimeScale(1.0f);
}

TEST_F(Hud, FrameCounterStaysOffUnlessAsked) {
  MakeSettings()->ShowFps = false;
  engine::Text* counter = Label(ui->fps, "Fps", "-");
  counter->gameObject()->SetActive(false);
  h.StepSeconds(2.0, kFrame);
  EXPECT_FALSE(counter->gameObject()->activeSelf());
  // The dash shows that the counter is not written either, not just that it is hidden.
  EXPECT_EQ(counter->text(), "-");
}

TEST_F(Hud, StuntCaptionStaysTwoSecondsOfGameTime) {
  for (float scale : {1.0f, 0.5f}) {
    engine::Text* caption = Label(ui->stuntTxt, "Stunt");
    StuntDetect* detector = engine::GameObject::Create("Car")->AddComponent<StuntDetect>();
    ui->stunter = detector;
    engine::Time::SetTimeScale(scale);
    detector->stuntString = "Wheelie";
    h.Step(1, kFrame);
    EXPECT_EQ(caption->text(), "Wheelie");
    // The detector reports the stunt for a single frame. From then on the display itself has to
    // hold the caption.
    detector->stuntString.clear();
    // Steps count real seconds, so dividing by the scale turns game time into real time. At half
    // speed the caption is still there after 3.8 s and gone by 4.2 s.
    h.StepSeconds(1.9 / scale, kFrame);
    EXPECT_EQ(caption->text(), "Wheelie") << scale;
    h.StepSeconds(0.2 / scale, kFrame);
    EXPECT_EQ(caption->text(), "") << scale;
    // Without a detector the caption is left to others.
    ui->stunter = nullptr;
    caption->SetText("Landing");
    h.Step(5, kFrame);
    EXPECT_EQ(caption->text(), "Landing");
  }
  engine::Time::SetTimeScale(1.0f);
}

// ---------------------------------------------------------------------------
// The dialogue

struct Story {
  MissionControl* control;
  Mission* giver;
};

// Builds a mission control with one giver and one race, which starts switched off. There are
// thirteen goals whose text carries their own index, so the mission line tells which goal was
// read. The goal chosen here decides what the end of the dialogue sets off.
Story MakeStory(int goal) {
  MissionControl* control = engine::GameObject::Create("MissionControl")->AddComponent<MissionControl>();
  for (int g = 0; g <= 12; ++g) control->missionGoals.push_back("Goal " + std::to_string(g));
  control->currGoal = goal;
  auto talk = std::make_shared<engine::AnimatorController>("Talker");
  for (const char* trigger : {"Talk1", "Talk2", "Talk3", "Talk4", "Idle"}) talk->AddTrigger(trigger);
  talk->AddLayer("Base Layer").AddState("Idle");
  engine::GameObject* giverObject = engine::GameObject::Create("Giver");
  Mission* giver = giverObject->AddComponent<Mission>();
  giver->TalkerAnim = giverObject->AddComponent<engine::Animator>(talk);
  engine::GameObject* race = engine::GameObject::Create("Race");
  giver->races.emplace_back(race->AddComponent<RaceManager>());
  race->SetActive(false);
  control->missions.emplace_back(giver);
  return {control, giver};
}

TEST(HudDialogue, LinesThenTheGoalAndItsStartOnce) {
  struct Case {
    int goal;
    int races, cutScenes;
    bool statusShown;
  };
  // The end of the dialogue acts on the current goal: goal 2 starts the giver's race, goal 9 plays
  // the jail break and keeps the mission status hidden, and goal 5 just shows its text.
  for (const Case& c : {Case{2, 1, 0, true}, Case{9, 0, 1, false}, Case{5, 0, 0, true}}) {
    for (const std::vector<std::string>& lines :
         {std::vector<std::string>{"Hello", "Take the car", "Go"}, std::vector<std::string>{"Only line"}}) {
      HudRig rig;
      rig.Label(rig.ui->dlgText, "Dialogue");
      rig.Label(rig.ui->missionText, "Mission");
      GameManager* hub = rig.Hub();
      MakeStory(c.goal);
      rig.h.Step(1, kFrame);

      // The dialogue is opened through the hub, as a cutscene without a camera. The hub passes the
      // lines on to the display, and the display ends the cutscene after the last line.
      hub->StartCutSceneCam(true, nullptr, lines);
      EXPECT_TRUE(rig.anim->GetBool("ShowDLG"));
      EXPECT_EQ(rig.ui->dlgText->text(), lines[0]);
      // With a single line this loop does not run, and the first tap already ends the dialogue.
      for (size_t i = 1; i < lines.size(); ++i) {
        rig.ui->NextDialouge();
        rig.h.Step(1, kFrame);
        EXPECT_EQ(rig.ui->dlgText->text(), lines[i]);
        EXPECT_TRUE(rig.anim->GetBool("ShowDLG"));
      }
      EXPECT_EQ(rig.ui->missionText->text(), "");
      rig.ui->NextDialouge();  // past the last line
      EXPECT_FALSE(rig.anim->GetBool("ShowDLG"));
      EXPECT_FALSE(hub->PlayingCutScene);
      EXPECT_EQ(rig.ui->missionText->text(), "Goal " + std::to_string(c.goal));
      EXPECT_EQ(rig.anim->GetBool("MS"), c.statusShown) << c.goal;
      // Checked right after the dialogue ends and again after the extra taps. The counts must be
      // the same both times, so each start happens once.
      const auto started = [&] {
        EXPECT_EQ(rig.h.LogCount("Mission: race 0 starts"), c.races) << c.goal;
        EXPECT_EQ(rig.Mentions("the jail break plays"), c.cutScenes) << c.goal;
      };
      started();

      // Taps while the panel closes change nothing and start nothing again.
      rig.ui->missionText->SetText("unchanged");
      for (int tap = 0; tap < 3; ++tap) {
        rig.ui->NextDialouge();
        rig.h.Step(1, kFrame);
      }
      EXPECT_EQ(rig.ui->dlgText->text(), lines.back());
      EXPECT_EQ(rig.ui->missionText->text(), "unchanged");
      started();

      // The next conversation starts from its first line.
      hub->StartCutSceneCam(true, nullptr, {"Again", "And again"});
      EXPECT_EQ(rig.ui->dlgText->text(), "Again");
      rig.ui->NextDialouge();
      EXPECT_EQ(rig.ui->dlgText->text(), "And again");
    }
  }
}

TEST_F(Hud, EmptyDialogueShowsAnEmptyLine) {
  Label(ui->dlgText, "Dialogue", "old");
  h.Step(1, kFrame);
  const size_t logged = h.logLines().size();
  // No lines were ever given. The panel still opens, with an empty text in place of the old one
  // and one line in the log, and a single tap closes it. All of this works without a hub.
  ui->ShowDialogue(true);
  EXPECT_EQ(ui->dlgText->text(), "");
  EXPECT_EQ(h.logLines().size(), logged + 1);
  EXPECT_TRUE(anim->GetBool("ShowDLG"));
  ui->NextDialouge();  // nothing more to say: the dialogue ends
  EXPECT_FALSE(anim->GetBool("ShowDLG"));
}

// ---------------------------------------------------------------------------
// The minimap

TEST_F(Hud, MinimapFollowsThePlayerOrItsRagdollCamera) {
  GameManager* hub = Hub(engine::Vector3(10, 5, -20));
  PlayerController* player = hub->player.get();
  player->transform()->SetRotation(engine::Quaternion::Euler(0, 90, 0));
  engine::GameObject* ragdollCam = engine::GameObject::Create("RagdollCam");
  ragdollCam->transform()->SetPosition(engine::Vector3(100, 30, 50));
  ragdollCam->transform()->SetRotation(engine::Quaternion::Euler(0, 200, 0));
  // While this camera is inactive the map has to follow the player, although the reference is
  // already set.
  ragdollCam->SetActive(false);
  player->ragdollCam = ragdollCam->transform();
  engine::RectTransform* map = Rect(ui->miniMap, "MiniMap");
  engine::Transform* anchor = Rect(ui->miniMapRotAnchor, "RotAnchor")->transform();
  anchor->SetLocalScale(engine::Vector3(0.7f, 0.7f, 0.7f));
  h.Step(1, kFrame);
  // The map slides against the movement at 1.285 units per metre: x 10 gives -12.85, and z -20
  // gives 25.7 on the map's y axis. The height of 5 plays no part. The position is right after one
  // frame, while turn and scale need time to ease in.
  EXPECT_NEAR(map->anchoredPosition().x, -12.85f, 1e-4f);
  EXPECT_NEAR(map->anchoredPosition().y, 25.7f, 1e-4f);

  h.StepSeconds(3.0, kFrame);
  const auto turnedTo = [&](float yaw) {
    return engine::Quaternion::Angle(anchor->localRotation(), engine::Quaternion::Euler(0, 0, yaw));
  };
  // The player's yaw about y becomes a turn of the anchor about z, with the same sign.
  EXPECT_LT(turnedTo(90.0f), 0.1f);
  EXPECT_NEAR(anchor->localScale().x, 1.0f, 1e-3f) << "full size on foot";

  // Activating the camera is all it takes for the map to follow it: 100 and 50 become -128.5 and
  // -64.25.
  ragdollCam->SetActive(true);
  h.StepSeconds(3.0, kFrame);
  EXPECT_NEAR(map->anchoredPosition().x, -128.5f, 1e-3f);
  EXPECT_NEAR(map->anchoredPosition().y, -64.25f, 1e-3f);
  EXPECT_LT(turnedTo(200.0f), 0.1f);

  ragdollCam->SetActive(false);
  hub->InTheCar = true;
  h.StepSeconds(4.0, kFrame);
  EXPECT_NEAR(map->anchoredPosition().x, -12.85f, 1e-4f);
  EXPECT_NEAR(anchor->localScale().y, 0.5f, 1e-3f) << "half size in a vehicle";
}

TEST_F(Hud, MinimapScaleEasesFasterOnFoot) {
  GameManager* hub = Hub();
  engine::Transform* anchor = Rect(ui->miniMapRotAnchor, "RotAnchor")->transform();
  h.Step(1, 0.1);
  struct Case {
    bool inCar;
    float from, after;  // one frame of 0.1 s
  };
  // In 0.1 s the scale covers 0.2 of the gap towards 0.5 in a vehicle, and 0.3 of the gap towards
  // 1 on foot. Both gaps are 0.5, so 1.0 goes to 0.9 and 0.5 goes to 0.65.
  for (const Case& c : {Case{true, 1.0f, 0.9f}, Case{false, 0.5f, 0.65f}}) {
    hub->InTheCar = c.inCar;
    anchor->SetLocalScale(engine::Vector3(c.from, c.from, c.from));
    h.Step(1, 0.1);
    EXPECT_NEAR(anchor->localScale().z, c.after, 1e-5f) << c.inCar;
  }
}

// ---------------------------------------------------------------------------
// The character buttons

struct CharButtons {
  std::vector<engine::Transform*> buttons;
  std::vector<engine::Button*> faces;
};

CharButtons MakeCharButtons(HudRig& rig) {
  CharButtons made;
  engine::GameObject* row = rig.Child("Characters");
  for (int id = 0; id < 3; ++id) {
    engine::GameObject* button = engine::GameObject::Create("Char" + std::to_string(id), row->transform());
    engine::GameObject* face = engine::GameObject::Create("Face", button->transform());
    // Grey and disabled at first, so that unlocking shows in the colour and in the button.
    face->AddComponent<engine::Image>()->color = engine::Color(0.3f, 0.3f, 0.3f, 1.0f);
    engine::Button* pressable = face->AddComponent<engine::Button>();
    pressable->SetEnabled(false);
    rig.ui->charButtons.emplace_back(button->transform());
    made.buttons.push_back(button->transform());
    made.faces.push_back(pressable);
  }
  return made;
}

TEST_F(Hud, CurrentCharacterOnTopAndTheOthersFanned) {
  CharButtons chars = MakeCharButtons(*this);
  Label(ui->policeStatusTxt, "Police");
  ProgressManager* settings = MakeSettings();
  h.Step(1, kFrame);
  struct Case {
    int id;
    int first, second;
  };
  std::map<int, std::string> names;
  // The other two follow in a ring after the chosen id: for 1 they are 2 and then 0. Their order
  // matters, since each slot of the list is compared.
  for (const Case& c : {Case{0, 1, 2}, Case{1, 2, 0}, Case{2, 0, 1}}) {
    for (int selected : {0, 1}) {
      // The name is taken from the selected character, so it has to be set before the call. Going
      // through both characters for each button shows that the id passed in does not affect the
      // name.
      settings->selectedCharacter = selected;
      ui->ChangeGonkUI(c.id);
      EXPECT_EQ(chars.buttons[static_cast<size_t>(c.id)]->GetSiblingIndex(), 2) << "drawn on top: " << c.id;
      ASSERT_EQ(ui->otherChars.size(), 2u);
      EXPECT_EQ(ui->otherChars[0].get(), chars.buttons[static_cast<size_t>(c.first)]) << c.id;
      EXPECT_EQ(ui->otherChars[1].get(), chars.buttons[static_cast<size_t>(c.second)]) << c.id;
      const std::string name = ui->policeStatusTxt->text();
      EXPECT_FALSE(name.empty());
      // Emptied first, so that ShowGonkName has to write the name itself.
      ui->policeStatusTxt->SetText("");
      ui->ShowGonkName();
      EXPECT_EQ(ui->policeStatusTxt->text(), name) << "the same name as the status line shows";
      if (names.contains(selected)) {
        EXPECT_EQ(names[selected], name) << "the name goes with the character, not the button";
      }
      names[selected] = name;
    }
  }
  EXPECT_NE(names[0], names[1]);

  // Ids without a button change nothing.
  const std::vector<engine::Ref<engine::Transform>> before = ui->otherChars;
  for (int id : {-1, 3}) {
    ui->ChangeGonkUI(id);
    EXPECT_EQ(ui->otherChars, before);
  }

  // Makes 2 and 0 the other characters, so exactly those two must go dark.
  ui->ChangeGonkUI(1);
  ui->DisableOtherChars();
  EXPECT_FALSE(chars.buttons[0]->gameObject()->activeSelf());
  EXPECT_TRUE(chars.buttons[1]->gameObject()->activeSelf());
  EXPECT_FALSE(chars.buttons[2]->gameObject()->activeSelf());
}

TEST_F(Hud, FoldedCharacterButtonsMoveBackToTheirPlace) {
  CharButtons chars = MakeCharButtons(*this);
  h.Step(1, kFrame);
  for (engine::Transform* button : chars.buttons) button->SetLocalPosition(engine::Vector3::zero());
  // One button starts beyond the resting place at x = 50 and the others short of it, so the
  // movement is seen from both sides.
  chars.buttons[1]->SetLocalPosition(engine::Vector3(150, 0, 0));
  h.Step(1, 0.02);
  // The fraction is 0.3: from 0 that is 15 of 50 units, and from 150 it is 30 of 100 units back to
  // 120.
  EXPECT_NEAR(chars.buttons[0]->localPosition().x, 15.0f, 1e-4f) << "a fraction 0.02 x 15 of the way";
  EXPECT_NEAR(chars.buttons[1]->localPosition().x, 120.0f, 1e-4f);
  h.StepSeconds(1.0, kFrame);
  for (engine::Transform* button : chars.buttons) {
    EXPECT_LT(engine::Vector3::Distance(button->localPosition(), engine::Vector3(50, 0, 0)), 0.01f);
  }
}

TEST(HudCharacters, SecondCharacterButtonOpensOnceUnlocked) {
  // A stored count of exactly 1 opens the second button: neither 0 nor 2 does. The count is read
  // in the first frame, so it is stored before the step.
  for (int heroes : {0, 1, 2}) {
    HudRig rig;
    CharButtons chars = MakeCharButtons(rig);
    engine::PlayerPrefs::SetInt(MyPlayerPrefs::Heros, heroes);
    rig.h.Step(1, kFrame);
    EXPECT_EQ(chars.faces[1]->enabled(), heroes == 1) << heroes;
    EXPECT_EQ(chars.faces[1]->GetComponent<engine::Image>()->color == engine::Color::white(), heroes == 1);
    EXPECT_FALSE(chars.faces[0]->enabled());
    EXPECT_FALSE(chars.faces[2]->enabled());
  }
}

TEST_F(Hud, RichieButtonEnabledAndWhite) {
  engine::Image* face = Picture(ui->RichieBtn, "Richie");
  // Half transparent as well as grey, since white here includes full opacity.
  face->color = engine::Color(0.2f, 0.2f, 0.2f, 0.5f);
  engine::Button* button = face->gameObject()->AddComponent<engine::Button>();
  button->SetEnabled(false);
  h.Step(1, kFrame);
  ui->EnableRichieButton();
  EXPECT_TRUE(button->enabled());
  EXPECT_EQ(face->color, engine::Color::white());
}

// ---------------------------------------------------------------------------
// The first frame

TEST_F(Hud, FirstFrameBuildsCrosshairsDotSpreadZoom) {
  engine::GameObject* dot = Object(ui->ch_dot, "Dot", true);
  engine::GameObject* zoom = Object(ui->ch_zoom, "Zoom", true);
  engine::GameObject* spread = Object(ui->ch_spread, "Spread", true);
  std::vector<engine::Image*> images;
  // The list is in the order expected of the display, dot, spread, zoom. The objects were hung as
  // dot, zoom, spread, so an order taken from the canvas would fail.
  for (engine::GameObject* hair : {dot, spread, zoom}) images.push_back(hair->AddComponent<engine::Image>());
  h.Step(1, kFrame);
  ASSERT_EQ(ui->crosshairs.size(), 3u);
  for (size_t i = 0; i < 3; ++i) EXPECT_EQ(ui->crosshairs[i].get(), images[i]) << i;

  ui->BlinkCrossHair(engine::Color::red());
  h.Step(1, kFrame);
  EXPECT_TRUE(Fired("CrossHit"));
  for (engine::Image* image : images) EXPECT_EQ(image->color, engine::Color::red());
  // The blink is short: by a tenth of a second later the colour is back to white.
  h.StepSeconds(0.1, kFrame);
  for (engine::Image* image : images) EXPECT_EQ(image->color, engine::Color::white());
}

TEST(HudFirstFrame, TutorialOnTheFirstVisitOnly) {
  struct Case {
    int stored;  // -1: never stored
    bool tutorial;
    int after;
  };
  // A count that was never stored behaves like 0: the tutorial opens and 1 is stored. Any later
  // visit just adds one, 7 becoming 8.
  for (const Case& c : {Case{-1, true, 1}, Case{0, true, 1}, Case{1, false, 2}, Case{7, false, 8}}) {
    HudRig rig;
    engine::GameObject* tutorial = rig.Object(rig.ui->Tutorial, "Tutorial", false);
    if (c.stored >= 0) engine::PlayerPrefs::SetInt(MyPlayerPrefs::SessionCount, c.stored);
    rig.h.Step(1, kFrame);
    EXPECT_EQ(tutorial->activeSelf(), c.tutorial) << c.stored;
    // The default of -99 is no possible result, so a count that was never written cannot pass.
    EXPECT_EQ(engine::PlayerPrefs::GetInt(MyPlayerPrefs::SessionCount, -99), c.after);
    rig.h.Step(3, kFrame);
    EXPECT_EQ(engine::PlayerPrefs::GetInt(MyPlayerPrefs::SessionCount, -99), c.after) << "counted once per visit";
  }
}

TEST(HudFirstFrame, NewsLinesFromRemoteConfiguration) {
  // Each dollar sign becomes one line break, also at either end and when doubled. An empty news
  // text still replaces the old one.
  for (const auto& [news, shown] : std::vector<std::pair<std::string, std::string>>{
           {"a$b", "a\nb"}, {"$Sale$$today$", "\nSale\n\ntoday\n"}, {"plain", "plain"}, {"", ""}}) {
    HudRig rig;
    rig.Label(rig.ui->newsText, "News", "old");
    // The configuration is read in the first frame, so it has to be in place before the step.
    engine::RemoteConfig::Current().SetDefaults({{"news_1", news}});
    rig.h.Step(1, kFrame);
    EXPECT_EQ(rig.ui->newsText->text(), shown) << news;
  }
}

TEST_F(Hud, FirstFrameShowsTheSavedMoney) {
  Label(ui->moneyText, "Money");
  MakeBank(420);
  h.Step(1, kFrame);
  EXPECT_EQ(ui->moneyText->text(), "420$");
}

// ---------------------------------------------------------------------------
// Mini-games and beds

constexpr engine::Vector3 kBed1{224.0f, 2.0f, 169.4f};
// Both positions have to agree with the beds the display measures from. The cases at 2.9 m and 3 m
// leave just a tenth of a metre of slack.
constexpr engine::Vector3 kBed2{-241.25f, 2.0f, -524.5f};

TEST(HudOffers, MiniGameAndSleepButtonsByDistance) {
  struct Case {
    const char* what;
    engine::Vector3 player;
    float gameDistance;  // along x from the player
    int wanted;
    bool inCar, switching;
    bool playBefore, noteBefore, sleepBefore;
    bool play, note, sleep;
  };
  const engine::Vector3 far{0, 0, 0};
  const engine::Vector3 dx{1, 0, 0};
  // A game closer than 15 m offers the play button, or the note when the player is wanted; at 15 m
  // both go off. The sleep button needs less than 3 m to a bed. In a vehicle all three stay as
  // they were, and during a character switch the sleep button does, which is why the states before
  // differ from what the distances alone would give.
  for (const Case& c : {
           Case{"near a game", far, 10, 0, false, false, false, true, true, true, false, false},
           Case{"near a game while wanted", far, 14.9f, 2, false, false, true, false, false, false, true, false},
           Case{"no game in reach", far, 15, 0, false, false, true, true, false, false, false, false},
           Case{"in a vehicle", far, 10, 0, true, false, false, true, true, false, true, true},
           Case{"2.9 m from the first bed", kBed1 + dx * 2.9f, 100, 0, false, false, false, false, false, false, false,
                true},
           Case{"2.9 m from the second bed", kBed2 - dx * 2.9f, 100, 0, false, false, false, false, false, false, false,
                true},
           Case{"3 m from the bed", kBed1 + dx * 3.0f, 100, 0, false, false, false, false, true, false, false, false},
           Case{"switching near the bed", kBed1 + dx * 2.9f, 100, 0, false, true, false, false, false, false, false,
                false},
           Case{"switching far from the bed", far, 100, 0, false, true, false, false, true, false, false, true},
       }) {
    HudRig rig;
    GameManager* hub = rig.Hub(c.player);
    engine::GameObject* play = rig.Object(rig.ui->PlayMG_Btn, "PlayMG", c.playBefore);
    engine::GameObject* note = rig.Object(rig.ui->wanted_msg, "WantedNote", c.noteBefore);
    engine::GameObject* sleep = rig.Object(rig.ui->sleepBtn, "Sleep", c.sleepBefore);
    // A game out of reach comes first; the one in reach is found after it.
    for (float distance : {100.0f, c.gameDistance}) {
      engine::GameObject* game = engine::GameObject::Create("MiniGame");
      game->transform()->SetPosition(c.player + dx * distance);
      rig.ui->MiniGames.emplace_back(game);
    }
    rig.h.Step(1, kFrame);
    // Set after the first frame but well before the first check, which has to use the values of
    // its own moment.
    hub->wantedLevel = c.wanted;
    hub->InTheCar = c.inCar;
    hub->IsSwitching = c.switching;
    // The first check comes at 3 s. The states are read shortly before and shortly after it, so an
    // early check would show.
    rig.h.StepSeconds(2.9, kFrame);
    EXPECT_EQ(play->activeSelf(), c.playBefore) << "first check after 3 s: " << c.what;
    EXPECT_EQ(sleep->activeSelf(), c.sleepBefore) << c.what;
    rig.h.StepSeconds(0.2, kFrame);
    EXPECT_EQ(play->activeSelf(), c.play) << c.what;
    EXPECT_EQ(note->activeSelf(), c.note) << c.what;
    EXPECT_EQ(sleep->activeSelf(), c.sleep) << c.what;
  }
}

TEST_F(Hud, MiniGameOfferFollowsThePlayerEverySecond) {
  GameManager* hub = Hub();
  engine::GameObject* play = Object(ui->PlayMG_Btn, "PlayMG", false);
  Object(ui->wanted_msg, "WantedNote", false);
  engine::GameObject* game = engine::GameObject::Create("MiniGame");
  game->transform()->SetPosition(engine::Vector3(0, 0, 50));
  ui->MiniGames.emplace_back(game);
  // Just past the first check. The two waits of a second each then end just after the next checks,
  // with the game 50, 10 and 30 m away.
  h.StepSeconds(3.1, kFrame);
  EXPECT_FALSE(play->activeSelf());
  hub->player->transform()->SetPosition(engine::Vector3(0, 0, 40));
  h.StepSeconds(1.0, kFrame);
  EXPECT_TRUE(play->activeSelf());
  hub->player->transform()->SetPosition(engine::Vector3(0, 0, 20));
  h.StepSeconds(1.0, kFrame);
  EXPECT_FALSE(play->activeSelf());
}

// ---------------------------------------------------------------------------
// The tutorial pages

TEST_F(Hud, NoPagesAndNoSuchCharacterChangeNothing) {
  engine::GameObject* panel = Object(ui->Tutorial, "Tutorial", true);
  h.Step(1, kFrame);
  // With no pages, turning either way must not reach into the empty list or close the panel.
  ui->NavTutorial(1);
  ui->NavTutorial(-1);
  EXPECT_TRUE(panel->activeSelf());
  for (int i = 0; i < 3; ++i) {
    engine::GameObject* button = Child("Character" + std::to_string(i));
    ui->charButtons.emplace_back(button->transform());
  }
  ui->ChangeGonkUI(0);
  ASSERT_EQ(ui->otherChars.size(), 2u);
  // The ids lie just below, just above and far above the valid range. The list from the valid call
  // has to stay, entry by entry.
  for (int id : {-1, 3, 1000}) {
    ui->ChangeGonkUI(id);
    ASSERT_EQ(ui->otherChars.size(), 2u) << id;
    EXPECT_EQ(ui->otherChars[0].get(), ui->charButtons[1].get()) << id;
    EXPECT_EQ(ui->otherChars[1].get(), ui->charButtons[2].get()) << id;
  }
}

TEST_F(Hud, TutorialPagesStayWithinTheBook) {
  std::vector<engine::GameObject*> pages;
  for (int i = 0; i < 3; ++i) {
    ui->tutPages.emplace_back();
    pages.push_back(Object(ui->tutPages.back(), "Page" + std::to_string(i), i == 0));
  }
  engine::GameObject* panel = Object(ui->Tutorial, "Tutorial", false);
  // Not a first visit, so the first frame leaves the panel closed and ShowTutorial is what opens
  // it.
  engine::PlayerPrefs::SetInt(MyPlayerPrefs::SessionCount, 3);
  h.Step(1, kFrame);
  // Gives the index of the page showing, or -1 for none, and fails if two show at once.
  const auto shownPage = [&] {
    int shown = -1;
    for (size_t i = 0; i < pages.size(); ++i) {
      if (pages[i]->activeSelf()) {
        EXPECT_EQ(shown, -1) << "one page at a time";
        shown = static_cast<int>(i);
      }
    }
    return shown;
  };
  ui->ShowTutorial(true);
  EXPECT_TRUE(panel->activeSelf());
  // Turning stops at both covers and does not wrap: back from page 0 stays at 0, and the third
  // turn forward stays at 2.
  for (const auto& [turn, page] :
       std::vector<std::pair<int, int>>{{-1, 0}, {1, 1}, {1, 2}, {1, 2}, {-1, 1}, {-1, 0}, {-1, 0}}) {
    ui->NavTutorial(turn);
    EXPECT_EQ(shownPage(), page) << turn;
  }
  ui->ShowTutorial(false);
  EXPECT_FALSE(panel->activeSelf());
}

// ---------------------------------------------------------------------------
// Keys

// F on the first button showing: tests/game/ui/hud_actions_test.cpp (it needs things in view).

TEST(HudKeys, EscapeOnlyWhilePausingIsAllowed) {
  struct Case {
    bool hub, canPause;
    float timeScale;
    bool mapOpen;
    int pauseMenu, fullMap;
  };
  for (const Case& c :
       {Case{true, false, 1.0f, false, 0, 0}, Case{true, false, 0.0f, true, 0, 0}, Case{false, true, 1.0f, false, 0, 0},
        Case{true, true, 1.0f, true, 1, 0}, Case{true, true, 0.0f, true, 0, 1}, Case{true, true, 0.0f, false, 1, 0}}) {
    HudRig rig;
    // Without a hub there is nobody to allow a pause, so Escape does nothing, just as when the hub
    // forbids it.
    if (c.hub) rig.Hub()->CanPauseGame = c.canPause;
    engine::GameObject* map = rig.Object(rig.ui->Map, "Map", c.mapOpen);
    rig.h.Step(1, kFrame);
    // Escape works by the time scale: running time opens the pause menu even with the map open.
    // With time stopped, an open map is closed first and the menu is left alone; without a map the
    // game resumes.
    engine::Time::SetTimeScale(c.timeScale);
    // The pause menu's flag starts opposite to what its action would set: running time
    // pauses (on), stopped time resumes (off).
    const bool menuBefore = c.timeScale == 0.0f;
    rig.anim->SetBool("Pause", menuBefore);
    rig.input->TapKey(engine::KeyCode::Escape);
    rig.h.Step(3, kFrame);
    // Counts as 1 when the flag has flipped. Because it starts opposite to the expected action,
    // one comparison covers both pausing and resuming.
    EXPECT_EQ(rig.anim->GetBool("Pause") != menuBefore ? 1 : 0, c.pauseMenu)
        << c.canPause << c.timeScale << c.mapOpen;
    EXPECT_EQ(c.mapOpen && !map->activeSelf() ? 1 : 0, c.fullMap) << c.canPause << c.timeScale << c.mapOpen;
  }
}

}  // namespace
}  // namespace game
