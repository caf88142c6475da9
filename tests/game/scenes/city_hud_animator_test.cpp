// The display animator of the city: the parameters the display sets exist with their
// kinds, every clip moves a part of the display, bools show their panels while they hold,
// triggers play their effect and the display settles again.

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "engine/anim/animation_playback.h"
#include "engine/anim/animator.h"
#include "engine/core/game_object.h"
#include "engine/core/time.h"
#include "engine/ui/canvas_group.h"
#include "game/core/progress_manager.h"
#include "tests/game/scenes/city_display.h"

namespace game {
namespace {

using testing::CityDisplay;
using testing::kDisplayFrame;

// Checks the animator of the city's display on two levels: the controller's own data (parameters,
// layers, clip bindings) and what a player would see after frames have run. The behaviour tests
// first close the tutorial, then set a bool on the animator directly or call a UIManager method
// that fires an effect, step the harness by frames of kDisplayFrame, and look at whether the
// panel's object is active or drawn. The animator is fetched anew through this helper, which
// dereferences the result unchecked, so the Animator has to sit on the UIManager's own object.
engine::Animator& Anim(UIManager& ui) { return *ui.GetComponent<engine::Animator>(); }

/// Drawn: active in the hierarchy and not faded out by a canvas group.
bool Shows(const engine::GameObject* object) {
  // Null counts as not shown, so a path that Part cannot find may be passed straight in. The alpha
  // test is strict: a panel faded to exactly 0.5 is still hidden.
  return object != nullptr && object->activeInHierarchy() && engine::CanvasGroup::Alpha(object) > 0.5f;
}

TEST_F(CityDisplay, AnimatorHasEveryParameterTheDisplaySetsAndTheNotificationTimer) {
  using Type = engine::AnimatorParameterType;
  struct Parameter {
    const char* name;
    Type type;
  };
  const engine::AnimatorControllerPtr& controller = Anim(*ui).runtimeAnimatorController();
  // Ends the test here, because the loop below reads the controller's parameters through this
  // pointer.
  ASSERT_NE(controller, nullptr);
  for (const Parameter p :
       {Parameter{"ShowMsg", Type::Trigger}, Parameter{"AT", Type::Trigger}, Parameter{"Flash", Type::Trigger},
        Parameter{"Notif", Type::Trigger}, Parameter{"CrossHit", Type::Trigger}, Parameter{"Hurt", Type::Trigger},
        Parameter{"Pause", Type::Bool}, Parameter{"GameOver", Type::Bool}, Parameter{"MS", Type::Bool},
        Parameter{"ShowFps", Type::Bool}, Parameter{"ShowMob", Type::Bool}, Parameter{"ShowDLG", Type::Bool}}) {
    const int index = controller->FindParameter(p.name);
    // Must stop the test before the cast below: a negative index turned into size_t becomes a huge
    // number and would read far outside the parameter list.
    ASSERT_GE(index, 0) << p.name;
    EXPECT_EQ(controller->parameters[static_cast<size_t>(index)].type, p.type) << p.name;
  }
  // Layers count from 0, so the count has to be greater than the index; a count equal to
  // kNotificationLayer would be one layer short, and the state lookup below needs that layer.
  ASSERT_GT(Anim(*ui).layerCount(), UIManager::kNotificationLayer);
  EXPECT_TRUE(Anim(*ui).HasState(UIManager::kNotificationLayer, "NTimer"));
  EXPECT_EQ(Anim(*ui).updateMode, engine::AnimatorUpdateMode::UnscaledTime) << "the pause panel shows at time scale 0";
}

TEST_F(CityDisplay, EveryClipOfTheAnimatorMovesAPartOfTheDisplay) {
  int curves = 0;
  for (const engine::AnimatorLayer& layer : Anim(*ui).runtimeAnimatorController()->layers) {
    for (const engine::AnimatorState& state : layer.states) {
      // A state without a clip ends the test, since its curves are read next. A missing target
      // further down just records a failure, so one run lists the broken paths together.
      ASSERT_NE(state.clip, nullptr) << layer.name << "." << state.name;
      for (const engine::AnimationCurveBinding& binding : state.clip->curves) {
        ++curves;
        // The binding's path is resolved from the UIManager's object, so renaming or moving a part
        // of the display without its clips fails here.
        EXPECT_NE(engine::AnimationPlayback::ResolveTarget(*ui->gameObject(), binding.path), nullptr)
            << layer.name << "." << state.name << " animates a missing '" << binding.path << "'";
      }
    }
  }
  // With no layers, states or curves the loops above would check nothing and still pass; the count
  // rules that out.
  EXPECT_GT(curves, 0);
}

TEST_F(CityDisplay, BoolsShowTheirPanelsWhileTheyHold) {
  CloseTutorial();
  struct Case {
    const char* parameter;
    const engine::GameObject* panel;
  };
  // The panels are reached from a widget inside them, one parent up from the texts and two up from
  // the cheat input, so this list depends on that nesting.
  for (const Case c : {Case{"MS", ui->missionText->transform()->parent()->gameObject()},
                       Case{"ShowDLG", ui->dlgText->transform()->parent()->gameObject()},
                       Case{"GameOver", ui->gameOverTxt->transform()->parent()->gameObject()},
                       Case{"Pause", ui->newsText->transform()->parent()->gameObject()},
                       Case{"ShowMob", ui->cheatInput->transform()->parent()->parent()->gameObject()}}) {
    // The panel has to be hidden beforehand, or the check after SetBool would prove nothing about
    // the bool.
    EXPECT_FALSE(Shows(c.panel)) << c.parameter;
    Anim(*ui).SetBool(c.parameter, true);
    h.StepSeconds(1.0, kDisplayFrame);
    EXPECT_TRUE(Shows(c.panel)) << c.parameter;
    Anim(*ui).SetBool(c.parameter, false);
    // Opening gets a full second, about 50 frames, to fade in; closing gets two frames, 0.04 s, so
    // a slow fade-out would fail the next check.
    h.Step(2, kDisplayFrame);
    EXPECT_FALSE(Shows(c.panel)) << c.parameter;
  }
}

TEST_F(CityDisplay, PauseShowsItsPanelWithGameTimeStopped) {
  CloseTutorial();
  engine::Time::SetTimeScale(0.0f);
  Anim(*ui).SetBool("Pause", true);
  h.StepSeconds(1.0, kDisplayFrame);
  EXPECT_TRUE(Shows(Part("Pause")));
  // The scale is set through a static call and not on the fixture, so it is put back by hand. The
  // check above is an EXPECT, which lets the test go on to this line even when it fails.
  engine::Time::SetTimeScale(1.0f);
}

TEST_F(CityDisplay, MissionCompleteShowsTheMessageFlashAndNotificationThenSettles) {
  CloseTutorial();
  const engine::GameObject* message = ui->taskCompleteTxt->transform()->parent()->gameObject();
  const engine::GameObject* flash = Part("Flash");
  const engine::GameObject* notification = Part("Hud/Top/Notification");
  ui->ShowMessage("Mission Complete");
  h.Step(2, kDisplayFrame);
  // After two frames, 0.04 s, this asks just for an active object and not for Shows, so a message
  // still fading in passes.
  EXPECT_TRUE(message->activeInHierarchy());
  EXPECT_TRUE(flash->activeInHierarchy());
  h.StepSeconds(1.0, kDisplayFrame);
  EXPECT_TRUE(Shows(notification));
  EXPECT_FALSE(flash->activeInHierarchy()) << "a flash is short";
  // Stepped time since ShowMessage is now 0.04 + 1 + 7 = 8.04 s, by which the message and the
  // notification must both have switched themselves off.
  h.StepSeconds(7.0, kDisplayFrame);
  EXPECT_FALSE(message->activeInHierarchy());
  EXPECT_FALSE(notification->activeInHierarchy()) << "its timer ran out";
}

TEST_F(CityDisplay, NotificationClosesWhenItsTimerJumpsToTheEnd) {
  CloseTutorial();
  const engine::GameObject* notification = Part("Hud/Top/Notification");
  ui->ShowNotification(true);
  h.StepSeconds(1.0, kDisplayFrame);
  ASSERT_TRUE(Shows(notification));
  ui->ShowNotification(false);
  // Ten frames of 0.02 s: the notification has to close on the call, not by waiting for its timer
  // to run down.
  h.StepSeconds(0.2, kDisplayFrame);
  EXPECT_FALSE(notification->activeInHierarchy());
}

TEST_F(CityDisplay, TriggeredEffectsShowAndGoAgain) {
  CloseTutorial();
  struct Case {
    const char* what;
    std::function<void()> fire;
    const engine::GameObject* shown;
  };
  const Case cases[] = {
      {"action text", [this] { ui->ShowOtherMessage("Nice!"); }, ui->actionText->gameObject()},
      {"hurt", [this] { ui->UpdateHealthBar(60, 40); }, Part("Hurt")},
      {"flash", [this] { ui->Flash(); }, Part("Flash")},
  };
  for (const Case& c : cases) {
    c.fire();
    h.Step(2, kDisplayFrame);
    EXPECT_TRUE(c.shown->activeInHierarchy()) << c.what;
    // Three seconds let the effect end by itself, and the next case then starts from a display at
    // rest.
    h.StepSeconds(3.0, kDisplayFrame);
    EXPECT_FALSE(c.shown->activeInHierarchy()) << c.what;
  }
  // A hit swells the crosshair for a moment and leaves it as it was.
  const engine::Transform* hair = ui->ch_dot->transform()->parent();
  ui->BlinkCrossHair(engine::Color::red());
  h.Step(2, kDisplayFrame);
  // The scale is read on the crosshairs' common parent, so the swelling covers the group and not
  // just the dot.
  EXPECT_GT(hair->localScale().x, 1.1f);
  h.StepSeconds(1.0, kDisplayFrame);
  EXPECT_FLOAT_EQ(hair->localScale().x, 1.0f);
}

TEST_F(CityDisplay, FrameCounterShowsWithTheSettingAndHidesForCutScenes) {
  engine::GameObject* keep = engine::GameObject::Create("ProgressManager");
  keep->AddComponent<ProgressManager>()->ShowFps = true;
  // The object must outlive the scene change in Load, and ShowFps is set before it, so the setting
  // is already there when the new display starts.
  engine::DontDestroyOnLoad(keep);
  // Load also points ui at the new scene's UIManager; the lines below therefore look at the
  // rebuilt display.
  Load();
  h.Step(2, kDisplayFrame);
  EXPECT_TRUE(Shows(ui->fps->gameObject()));
  ui->ShowFpsUI(false);
  h.Step(2, kDisplayFrame);
  EXPECT_FALSE(Shows(ui->fps->gameObject()));
  ui->ShowFpsUI(true);
  h.Step(2, kDisplayFrame);
  EXPECT_TRUE(Shows(ui->fps->gameObject()));
}

}  // namespace
}  // namespace game
