// The city's display as built: every widget the display drives exists inside it, what a
// player sees when the city opens, and the controls reaching what they control.

#include <gtest/gtest.h>

#include <string>
#include <type_traits>
#include <vector>

#include "engine/input/input.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/image.h"
#include "engine/ui/joystick.h"
#include "engine/ui/slider.h"
#include "engine/ui/touch_button.h"
#include "game/fx/fx_manager.h"
#include "tests/game/scenes/city_display.h"

namespace game {
namespace {

using testing::CityDisplay;
using testing::kDisplayFrame;

// Checks the display as the city scene builds it, then uses its controls as a player would. The
// first tests turn the UIManager's references into plain objects labelled with their field names,
// and check that they lie below the display's root and carry the components the display relies on.
// The next one compares what is visible on opening, and on a second load, with what a first and a
// later visit should show. The rest send clicks, presses and drags through the fixture's driver,
// whose callback steps the harness by one frame, and read the outcome from the UIManager, the
// input axes and buttons, or the FxManager.
struct Widget {
  const char* field;
  const engine::GameObject* object;
};

// Reduces a reference to the object it lives on, whether it refers to a GameObject or to a
// component. An unset reference gives null instead of being dereferenced, so the caller can report
// it by field name.
template <class T>
const engine::GameObject* ObjectOf(const engine::Ref<T>& ref) {
  const T* target = ref.get();
  if (target == nullptr) return nullptr;
  // This has to be decided at compile time: with a plain if, both returns would have to compile
  // for each T, and a component pointer is not a GameObject pointer.
  if constexpr (std::is_same_v<T, engine::GameObject>) {
    return target;
  } else {
    return target->gameObject();
  }
}

// The table is kept by hand: a new reference field on the UIManager is not checked until it gets a
// row here. The rows hold raw pointers taken at the moment of the call, so after a Load the table
// has to be built again from the new ui.
std::vector<Widget> Widgets(const UIManager& ui) {
  return {
      {"moneyText", ObjectOf(ui.moneyText)},
      {"bulletCountText", ObjectOf(ui.bulletCountText)},
      {"actionText", ObjectOf(ui.actionText)},
      {"taskCompleteTxt", ObjectOf(ui.taskCompleteTxt)},
      {"stuntTxt", ObjectOf(ui.stuntTxt)},
      {"stuntScoreText", ObjectOf(ui.stuntScoreText)},
      {"moneyAddedText", ObjectOf(ui.moneyAddedText)},
      {"dateTxt", ObjectOf(ui.dateTxt)},
      {"gameOverTxt", ObjectOf(ui.gameOverTxt)},
      {"newsText", ObjectOf(ui.newsText)},
      {"speedTxt", ObjectOf(ui.speedTxt)},
      {"gearBoxTxt", ObjectOf(ui.gearBoxTxt)},
      {"dlgText", ObjectOf(ui.dlgText)},
      {"missionText", ObjectOf(ui.missionText)},
      {"timerTxt", ObjectOf(ui.timerTxt)},
      {"carOfferTxt", ObjectOf(ui.carOfferTxt)},
      {"riderTimerTxt", ObjectOf(ui.riderTimerTxt)},
      {"zombieTimerTxt", ObjectOf(ui.zombieTimerTxt)},
      {"policeStatusTxt", ObjectOf(ui.policeStatusTxt)},
      {"fps", ObjectOf(ui.fps)},
      {"moneyButton", ObjectOf(ui.moneyButton)},
      {"weaponBuyButton", ObjectOf(ui.weaponBuyButton)},
      {"ammoButton", ObjectOf(ui.ammoButton)},
      {"driveButton", ObjectOf(ui.driveButton)},
      {"nosButton", ObjectOf(ui.nosButton)},
      {"carShootBtn", ObjectOf(ui.carShootBtn)},
      {"grabBtn", ObjectOf(ui.grabBtn)},
      {"doorBtn", ObjectOf(ui.doorBtn)},
      {"garageBtn", ObjectOf(ui.garageBtn)},
      {"interactBtn", ObjectOf(ui.interactBtn)},
      {"slowMoTxt", ObjectOf(ui.slowMoTxt)},
      {"backViewCamBtn", ObjectOf(ui.backViewCamBtn)},
      {"carJumpBtn", ObjectOf(ui.carJumpBtn)},
      {"jumpOutCarBtn", ObjectOf(ui.jumpOutCarBtn)},
      {"driftBtn", ObjectOf(ui.driftBtn)},
      {"PlayMG_Btn", ObjectOf(ui.PlayMG_Btn)},
      {"sleepBtn", ObjectOf(ui.sleepBtn)},
      {"ch_dot", ObjectOf(ui.ch_dot)},
      {"ch_zoom", ObjectOf(ui.ch_zoom)},
      {"ch_spread", ObjectOf(ui.ch_spread)},
      {"ch_rocket", ObjectOf(ui.ch_rocket)},
      {"wanted_msg", ObjectOf(ui.wanted_msg)},
      {"policeLocater", ObjectOf(ui.policeLocater)},
      {"popoCarLocator", ObjectOf(ui.popoCarLocator)},
      {"SlowMoBTN", ObjectOf(ui.SlowMoBTN)},
      {"freezeBtn", ObjectOf(ui.freezeBtn)},
      {"healthBarImg", ObjectOf(ui.healthBarImg)},
      {"slowMoSlider", ObjectOf(ui.slowMoSlider)},
      {"stuntImg", ObjectOf(ui.stuntImg)},
      {"RichieBtn", ObjectOf(ui.RichieBtn)},
      {"FPSControls", ObjectOf(ui.FPSControls)},
      {"CarControls", ObjectOf(ui.CarControls)},
      {"HeliControls", ObjectOf(ui.HeliControls)},
      {"planeControls", ObjectOf(ui.planeControls)},
      {"Tutorial", ObjectOf(ui.Tutorial)},
      {"Map", ObjectOf(ui.Map)},
      {"selfieUi", ObjectOf(ui.selfieUi)},
      {"logo", ObjectOf(ui.logo)},
      {"Hud", ObjectOf(ui.Hud)},
      {"stuntHelp", ObjectOf(ui.stuntHelp)},
      {"heightSlider", ObjectOf(ui.heightSlider)},
      {"carResetBtn", ObjectOf(ui.carResetBtn)},
      {"mapZSlider", ObjectOf(ui.mapZSlider)},
      {"camSLider", ObjectOf(ui.camSLider)},
      {"hoverSlider", ObjectOf(ui.hoverSlider)},
      {"nosSlider", ObjectOf(ui.nosSlider)},
      {"planeSpeed", ObjectOf(ui.planeSpeed)},
      {"planeTurn", ObjectOf(ui.planeTurn)},
      {"planeHealth", ObjectOf(ui.planeHealth)},
      {"mapImage", ObjectOf(ui.mapImage)},
      {"mapPlayerPos", ObjectOf(ui.mapPlayerPos)},
      {"miniMap", ObjectOf(ui.miniMap)},
      {"miniMapRotAnchor", ObjectOf(ui.miniMapRotAnchor)},
      {"marker", ObjectOf(ui.marker)},
      {"speedNeedle", ObjectOf(ui.speedNeedle)},
      {"cheatInput", ObjectOf(ui.cheatInput)},
      {"starFill", ObjectOf(ui.starFill)},
      {"bustedFill", ObjectOf(ui.bustedFill)},
      {"bustedTimer", ObjectOf(ui.bustedTimer)},
      {"crouchBtn", ObjectOf(ui.crouchBtn)},
      {"proneBtn", ObjectOf(ui.proneBtn)},
  };
}

// Null is outside the display, so a caller need not test for it first.
bool InDisplay(const UIManager& ui, const engine::GameObject* object) {
  return object != nullptr && object->transform()->IsChildOf(ui.transform());
}

TEST_F(CityDisplay, EveryWidgetExistsInsideTheDisplay) {
  for (const Widget& w : Widgets(*ui)) {
    // An EXPECT, so that one run names the unset fields together instead of stopping at the first.
    EXPECT_NE(w.object, nullptr) << w.field;
    // Null is let through here because the line above has already failed for it; otherwise an
    // unset field would also be reported as outside the display.
    EXPECT_TRUE(w.object == nullptr || InDisplay(*ui, w.object)) << w.field << " is outside the display";
  }
  struct List {
    const char* field;
    std::vector<const engine::GameObject*> objects;
    size_t count;
  };
  // A generic lambda, so the lists may hold references of different types. Unset entries are kept
  // as null, which leaves the length equal to that of the original list.
  auto objects = [](const auto& refs) {
    std::vector<const engine::GameObject*> out;
    for (const auto& ref : refs) out.push_back(ObjectOf(ref));
    return out;
  };
  for (const List& list :
       {List{"stars", objects(ui->stars), 5}, List{"thumbs", objects(ui->thumbs), 2},
        List{"crosshairs", objects(ui->crosshairs), 3}, List{"charButtons", objects(ui->charButtons), 3},
        List{"tutPages", objects(ui->tutPages), 3}, List{"powBtns", objects(ui->powBtns), 2}}) {
    // The sizes are exact, so adding a sixth star, for example, means changing the table above
    // too. A wrong size ends the test before the remaining lists are looked at.
    ASSERT_EQ(list.objects.size(), list.count) << list.field;
    for (const engine::GameObject* object : list.objects) {
      // Also catches an unset entry, since InDisplay is false for null.
      EXPECT_TRUE(InDisplay(*ui, object)) << list.field;
    }
  }
  // Guards the two index reads below: entry 0 is the unlit star and entry 1 the lit one.
  ASSERT_EQ(ui->starSprites.size(), 2u);
  EXPECT_FALSE(ui->starSprites[0].empty());
  EXPECT_NE(ui->starSprites[0], ui->starSprites[1]) << "unlit and lit must differ";
  EXPECT_FALSE(ui->stuntOn.empty());
  // Just stuntOn has to be filled; stuntOff may be anything that differs from it.
  EXPECT_NE(ui->stuntOn, ui->stuntOff);
  EXPECT_FALSE(ui->actionMsgs.empty());
  EXPECT_FALSE(ui->gameOverMsgs.empty());
}

TEST_F(CityDisplay, WidgetsHaveWhatTheDisplayDrivesOnThem) {
  // The crosshairs are one group the character shows and hides.
  const engine::Transform* group = ui->ch_dot->transform()->parent();
  for (const auto* hair : {ui->ch_dot.get(), ui->ch_spread.get(), ui->ch_zoom.get()}) {
    // The common parent matters beyond this test: hiding or scaling that one object has to affect
    // the dot, the spread and the zoom crosshair together.
    EXPECT_EQ(hair->transform()->parent(), group);
    EXPECT_NE(hair->GetComponent<engine::Image>(), nullptr);
  }
  // The rocket crosshair is held to having an image, while its parent is left open.
  EXPECT_NE(ui->ch_rocket->GetComponent<engine::Image>(), nullptr);
  // Bars show their share only as filled images.
  for (const engine::Image* bar : {ui->healthBarImg.get(), ui->slowMoSlider.get(), ui->starFill.get(),
                                   ui->bustedFill.get(), ui->bustedTimer.get()}) {
    EXPECT_EQ(bar->type, engine::Image::Type::Filled) << bar->gameObject()->name;
  }
  // The arrest panel the police switch is the emptying clock's own parent.
  EXPECT_EQ(ui->bustedTimer->transform()->parent()->gameObject()->name, "Arrest");
  // A slot is a holder: the button and its picture sit on its first child, so anything inserted
  // ahead of that child would be taken for the face. The child count is asserted first because
  // GetChild(0) needs a child to return.
  for (const auto& slot : ui->charButtons) {
    ASSERT_GT(slot->childCount(), 0);
    const engine::GameObject* face = slot->GetChild(0)->gameObject();
    EXPECT_NE(face->GetComponent<engine::Button>(), nullptr);
    EXPECT_NE(face->GetComponent<engine::Image>(), nullptr);
  }
  // RichieBtn is the picture on the second slot's face, the same object that carries the button.
  // That is why the opening test can fetch the Button from RichieBtn.
  EXPECT_EQ(ui->RichieBtn.get(), ui->charButtons[1]->GetChild(0)->gameObject()->GetComponent<engine::Image>());
  ASSERT_GT(ui->weaponBuyButton->transform()->childCount(), 0);
  EXPECT_EQ(ui->weaponBuyButton->transform()->GetChild(0)->gameObject()->GetComponent<engine::Button>(), nullptr)
      << "the first child is the price tag, not a button";
  // Comes before the comparison below, which two null pointers would also satisfy.
  EXPECT_NE(ui->heightSlider->GetComponent<engine::Slider>(), nullptr);
  // Two fields name one control: heightSlider is the object that gets shown or hidden, hoverSlider
  // the Slider component on it.
  EXPECT_EQ(ui->heightSlider->GetComponent<engine::Slider>(), ui->hoverSlider.get());
  EXPECT_NE(ui->GetComponent<engine::CanvasGroup>(), nullptr) << "the whole display fades";
}

TEST_F(CityDisplay, OpensWithTheWalkingDisplayAndTheFirstVisitsTutorial) {
  for (const engine::GameObject* shown : {ui->Hud.get(), ui->FPSControls.get(), ui->ch_dot.get(),
                                          ui->SlowMoBTN->gameObject(), ui->charButtons[0]->gameObject()}) {
    // Active in the hierarchy means that the parents are on as well, so switching off a whole
    // group above one of these fails too.
    EXPECT_TRUE(shown->activeInHierarchy()) << shown->name;
  }
  for (const engine::GameObject* hidden : {ui->moneyButton.get(),
                                           ui->weaponBuyButton.get(),
                                           ui->ammoButton.get(),
                                           ui->driveButton.get(),
                                           ui->nosButton.get(),
                                           ui->carShootBtn.get(),
                                           ui->grabBtn.get(),
                                           ui->doorBtn.get(),
                                           ui->garageBtn.get(),
                                           ui->interactBtn.get(),
                                           ui->sleepBtn.get(),
                                           ui->PlayMG_Btn.get(),
                                           ui->wanted_msg.get(),
                                           ui->carJumpBtn.get(),
                                           ui->jumpOutCarBtn.get(),
                                           ui->driftBtn.get(),
                                           ui->carResetBtn.get(),
                                           ui->stuntHelp.get(),
                                           ui->CarControls.get(),
                                           ui->HeliControls.get(),
                                           ui->planeControls.get(),
                                           ui->Map.get(),
                                           ui->selfieUi.get(),
                                           ui->logo.get(),
                                           ui->fps->gameObject(),
                                           ui->policeLocater.get(),
                                           ui->popoCarLocator.get(),
                                           ui->freezeBtn->gameObject(),
                                           ui->slowMoTxt.get(),
                                           ui->charButtons[1]->gameObject(),
                                           ui->charButtons[2]->gameObject(),
                                           ui->heightSlider.get(),
                                           ui->ch_zoom.get()}) {
    // An inactive parent is enough to pass: a button inside a control set that is switched off
    // counts as hidden whatever its own flag says.
    EXPECT_FALSE(hidden->activeInHierarchy()) << hidden->name;
  }
  // The second character's button is locked until the story unlocks it.
  EXPECT_FALSE(ui->RichieBtn->GetComponent<engine::Button>()->enabled());
  // Any tint other than white will do for the locked look; the exact colour is left free.
  EXPECT_NE(ui->RichieBtn->color, engine::Color::white());
  ui->EnableRichieButton();
  EXPECT_TRUE(ui->RichieBtn->GetComponent<engine::Button>()->enabled());

  EXPECT_TRUE(ui->Tutorial->activeSelf()) << "first visit";
  for (size_t page = 0; page < ui->tutPages.size(); ++page) {
    // Expected to be true for page 0 and false for pages 1 and 2.
    EXPECT_EQ(ui->tutPages[page]->activeSelf(), page == 0) << page;
  }
  // The second visit happens on the same harness, and nothing has closed the tutorial in between,
  // so the new display has to know by itself that the city was opened before. Object pointers
  // taken before this line belong to the earlier display.
  Load();
  EXPECT_FALSE(ui->Tutorial->activeSelf()) << "second visit";
}

TEST_F(CityDisplay, TutorialButtonsTurnThePagesAndClose) {
  // CloseTutorial is left out on purpose here, as the tutorial has to be open for its buttons to
  // be clicked.
  driver->Click(Part("Tutorial/Box/Next"));
  EXPECT_TRUE(ui->tutPages[1]->activeSelf());
  EXPECT_FALSE(ui->tutPages[0]->activeSelf());
  driver->Click(Part("Tutorial/Box/Previous"));
  // Next led from page 0 to page 1 and the first Previous back to 0; this second one asks for a
  // page before the first and must change nothing.
  driver->Click(Part("Tutorial/Box/Previous"));
  EXPECT_TRUE(ui->tutPages[0]->activeSelf()) << "stays on the first page";
  driver->Click(Part("Tutorial/Box/Close"));
  EXPECT_FALSE(ui->Tutorial->activeSelf());
}

TEST_F(CityDisplay, DialogueNextButtonShowsTheNextLine) {
  CloseTutorial();
  // The lines go in before the dialogue opens, which then starts at entry 0. With three of them,
  // one click on Next lands on the middle line and stays clear of the end of the list.
  ui->dialogues = {"First line", "Second line", "Third line"};
  ui->ShowDialogue(true);
  h.StepSeconds(0.5, kDisplayFrame);
  // The panel gets half a second to open, and the test stops here if it has not, since the click
  // below needs a visible button.
  ASSERT_TRUE(ui->dlgText->gameObject()->activeInHierarchy());
  EXPECT_EQ(ui->dlgText->text(), "First line");
  driver->Click(Part("Hud/Bottom/Dialogue/Next"));
  EXPECT_EQ(ui->dlgText->text(), "Second line");
}

TEST_F(CityDisplay, StickWritesTheWalkingAxesAndJumpHoldsTheJumpButton) {
  CloseTutorial();
  // Found by its component and not by a path, so the stick may be moved or renamed within the
  // walking controls.
  auto* stick = ui->FPSControls->GetComponentInChildren<engine::Joystick>();
  ASSERT_NE(stick, nullptr);
  driver->Press(stick->gameObject());
  driver->DragBy({0.0f, 400.0f});
  // Read while the finger is still down. An upward drag of 400 must bring the vertical axis close
  // to its full value and leave the sideways one within 0.05 of zero.
  EXPECT_GT(engine::Input::GetAxis("Vertical"), 0.9f);
  EXPECT_NEAR(engine::Input::GetAxis("Horizontal"), 0.0f, 0.05f);
  driver->Release();
  // One more frame after letting go, after which the axis has to be back at exactly 0 with no slow
  // return.
  h.Step(1, kDisplayFrame);
  EXPECT_FLOAT_EQ(engine::Input::GetAxis("Vertical"), 0.0f);

  // Takes the first TouchButton found under the walking controls, which has to be the jump button;
  // another one placed ahead of it would be pressed instead.
  auto* jump = ui->FPSControls->GetComponentInChildren<engine::TouchButton>();
  ASSERT_NE(jump, nullptr);
  driver->Press(jump->gameObject());
  // Checked before the release, because the button has to count as held for as long as the finger
  // stays on it.
  EXPECT_TRUE(engine::Input::GetButton("Jump"));
  driver->Release();
  h.Step(1, kDisplayFrame);
  EXPECT_FALSE(engine::Input::GetButton("Jump"));
}

TEST_F(CityDisplay, HelicopterUpAndDownHoldTheThrottleAxis) {
  CloseTutorial();
  // The helicopter controls are off when the city opens, so they are switched on by hand here; no
  // helicopter is needed to test the buttons.
  ui->HeliControls->SetActive(true);
  for (const auto& [button, value] : {std::pair{"Up", 1.0f}, std::pair{"Down", -1.0f}}) {
    // The std::string is needed for the join, as two C strings cannot be added; the first round
    // looks up "Buttons/Up".
    engine::Transform* control = ui->HeliControls->transform()->Find(std::string("Buttons/") + button);
    ASSERT_NE(control, nullptr) << button;
    driver->Press(control->gameObject());
    EXPECT_FLOAT_EQ(engine::Input::GetAxis("Vertical2"), value) << button;
    driver->Release();
    h.Step(1, kDisplayFrame);
    // The axis has to be back at 0 before the next round, so Down is measured from rest and not
    // against what is left of Up.
    EXPECT_FLOAT_EQ(engine::Input::GetAxis("Vertical2"), 0.0f) << button;
  }
}

TEST_F(CityDisplay, PowerButtonStartsTheCharactersPower) {
  CloseTutorial();
  // Stops the test if the scene has no FxManager, because the check after the click reads through
  // it.
  ASSERT_NE(FxManager::Instance(), nullptr);
  driver->Click(ui->SlowMoBTN->gameObject());
  EXPECT_TRUE(FxManager::Instance()->IsSlowMo);
  // The click has to reach both sides: the effect itself, through the flag on the FxManager, and
  // the display, which switches on its slow motion text.
  EXPECT_TRUE(ui->slowMoTxt->activeSelf());
}

}  // namespace
}  // namespace game
