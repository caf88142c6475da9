// The match display's animator: one layer per effect, so that they run side by side.
// Triggers play a short clip and fall back to a rest state that hides their part; bools
// show a panel, fading in, while they hold. The notification's timer "NTimer" is the
// state of layer 11. The panels the display has no other use for (action text, flashes,
// mission status, game over, phone, the notification with its timer) are built here.

#include <string>

#include "engine/anim/animator.h"
#include "engine/core/game_object.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "game/multiplayer/mp_ui_manager.h"
#include "game/scenes/hud_animator_kit.h"
#include "game/scenes/match_canvas_parts.h"
#include "game/scenes/ui_kit.h"

namespace game {

namespace {

using engine::AnimationClipPtr;
using engine::AnimationCurve;
using engine::AnimatorLayer;
using hud_anim::Active;
using hud_anim::Alpha;
using hud_anim::Clip;
using hud_anim::HiddenClip;
using hud_anim::TriggerLayer;
using namespace match_canvas;

// Sets both the length of the notification's clip and the time its timer bar takes to drain, so
// the two end together. At 6 the panel is at full alpha from 0.25 s to 5.6 s and the bar stands at
// half at 3 s.
constexpr float kNotificationSeconds = 6.0f;

// Gives a panel the canvas group whose alpha the clips drive and leaves it inactive until a clip
// switches it on. With `takesPresses` false the group lets presses through to whatever lies
// beneath, so a panel with buttons has to pass true.
engine::GameObject* Faded(engine::GameObject* object, bool takesPresses = false) {
  auto* group = object->AddComponent<engine::CanvasGroup>();
  group->blocksRaycasts = takesPresses;
  object->SetActive(false);
  return object;
}

/// A clip that shows `path` with a pop of its scale, holds, and shrinks away at the end.
AnimationClipPtr Pop(const std::string& name, const std::string& path, float seconds) {
  AnimationClipPtr pop = Clip(name, seconds);
  // The layer's rest clip keeps the object inactive, so the pop has to switch it on for the scale
  // to be seen.
  Active(*pop, path, true);
  // The key times must rise, so `seconds` has to be more than 0.44. At 1.6 the object overshoots
  // to 1.15 at 0.12 s, rests at full size from 0.24 s to 1.4 s and reaches zero at 1.6 s, just as
  // the rest clip hides it.
  hud_anim::Scale(*pop, path,
                  AnimationCurve({{0.0f, 0.3f}, {0.12f, 1.15f}, {0.24f, 1.0f}, {seconds - 0.2f, 1.0f}, {seconds, 0.0f}}));
  return pop;
}

/// A clip that shows `path`, fading in and out through its canvas group.
AnimationClipPtr FadeInOut(const std::string& name, const std::string& path, float seconds) {
  AnimationClipPtr clip = Clip(name, seconds);
  Active(*clip, path, true);
  // Keys must rise here too, so `seconds` has to be more than 0.65. At 4 the object is opaque from
  // 0.25 s to 3.6 s and clear again at the end, so the switch to the rest clip does not show as a
  // jump.
  Alpha(*clip, path, AnimationCurve({{0.0f, 0.0f}, {0.25f, 1.0f}, {seconds - 0.4f, 1.0f}, {seconds, 0.0f}}));
  return clip;
}

// Adds a layer that rests hidden and pops `path` on `trigger`. The trigger's name is also the pop
// clip's name, and the rest clip takes the layer's name plus "Rest": the "Message" layer gets
// "ShowMsg" and "MessageRest".
void PopLayer(engine::AnimatorController& controller, const std::string& layerName, const std::string& trigger,
              const std::string& path, float seconds) {
  TriggerLayer(controller.AddLayer(layerName), trigger, HiddenClip(layerName + "Rest", path), Pop(trigger, path, seconds));
}

// The same pairing and naming as PopLayer, for parts that should fade rather than bounce. `path`
// needs a canvas group, since the clip writes alpha.
void FadeLayer(engine::AnimatorController& controller, const std::string& layerName, const std::string& trigger,
               const std::string& path, float seconds) {
  TriggerLayer(controller.AddLayer(layerName), trigger, HiddenClip(layerName + "Rest", path),
               FadeInOut(trigger, path, seconds));
}

void CrosshairLayer(engine::AnimatorController& controller) {
  // Only the scale: which crosshair shows is the shooter's.
  AnimationClipPtr rest = Clip("CrosshairIdle", 1.0f, true);
  // Holds the scale at 1 between hits. The hit clip also ends at 1, so going back to rest causes
  // no jump.
  hud_anim::Scale(*rest, kCrosshairPath, AnimationCurve::Constant(0.0f, 1.0f, 1.0f));
  AnimationClipPtr hit = Clip("CrossHit", 0.2f);
  // The crosshair jumps to 1.5 at once and shrinks evenly, passing 1.25 at 0.1 s.
  hud_anim::Scale(*hit, kCrosshairPath, AnimationCurve::Linear(0.0f, 1.5f, 0.2f, 1.0f));
  TriggerLayer(controller.AddLayer("Crosshair"), "CrossHit", rest, hit);
}

void NotificationLayer(engine::AnimatorController& controller) {
  // "NTimer" is the notification's whole showing; jumping to its end closes it.
  AnimationClipPtr timer = FadeInOut("NTimer", kNotificationPath, kNotificationSeconds);
  // Drains the bar in step with the clip: 0.75 is left after 1.5 s. The value goes through the
  // image's setter, and because it is part of the clip, jumping to the clip's end empties the bar
  // as well.
  timer->SetCurve(kNotificationTimerPath, "m_FillAmount", AnimationCurve::Linear(0.0f, 1.0f, kNotificationSeconds, 0.0f),
                  engine::SetterWriter(&engine::Image::SetFillAmount));
  TriggerLayer(controller.AddLayer("Notification"), "Notif", HiddenClip("NotificationHidden", kNotificationPath), timer);
}

// Drives the result and the final feed from one pair of states, so they appear and vanish together
// while the "MatchOver" bool holds.
void MatchOverLayer(engine::AnimatorController& controller) {
  AnimatorLayer& layer = controller.AddLayer("MatchOver");
  AnimationClipPtr hidden = Clip("ResultHidden", 1.0f, true);
  AnimationClipPtr shown = Clip("ResultShown", 0.5f);
  for (const char* path : {kResultPath, kFinalFeedPath}) {
    Active(*hidden, path, false);
    Active(*shown, path, true);
    // Each showing starts from alpha 0, so the fade runs afresh even though the hidden clip never
    // writes alpha. Hiding has no fade: the hidden clip just switches both objects off.
    Alpha(*shown, path, AnimationCurve::Linear(0.0f, 0.0f, 0.5f, 1.0f));
  }
  layer.AddState("Hidden", hidden);
  layer.AddState("Shown", shown);
  // Both directions are needed: the bool moves the layer to "Shown" when set, and the IfNot
  // condition brings it back when cleared.
  layer.AddTransition("Hidden", "Shown").When("MatchOver");
  layer.AddTransition("Shown", "Hidden").When("MatchOver", engine::AnimatorConditionMode::IfNot);
}

}  // namespace

namespace match_canvas {

// Declares the parameters first, then the layers that use them. A layer's index is its place in
// this order, and the notification's timer is looked up on layer 11, so a new layer belongs at the
// end; one put in earlier would shift every index after it.
engine::AnimatorControllerPtr DisplayController() {
  auto controller = std::make_shared<engine::AnimatorController>("MatchHUD");
  // Each trigger here is used by exactly one layer below, matched by its spelling, so a rename has
  // to be made in both places.
  for (const char* trigger : {"ShowMsg", "AT", "Flash", "Notif", "CrossHit", "Hurt", "Kill", "ShowBadge", "Dead", "ShowNtf"}) {
    controller->AddTrigger(trigger);
  }
  for (const char* flag : {"Pause", "GameOver", "MS", "ShowMob", "MatchOver"}) controller->AddBool(flag);
  // Callers clear it while the respawn panel is up; the setting decides whether the
  // counter exists at all.
  controller->AddBool("ShowFps", true);

  PopLayer(*controller, "Base Layer", "AT", kActionTextPath, 1.6f);                     // 0
  PopLayer(*controller, "Message", "ShowMsg", kMessagePath, 3.0f);                      // 1
  hud_anim::FlashLayer(*controller, "Flash", kFlashPath, 0.85f, 0.45f);                 // 2
  hud_anim::FlashLayer(*controller, "Hurt", kHurtPath, 0.5f, 0.6f);                     // 3
  CrosshairLayer(*controller);                                                         // 4
  hud_anim::PanelLayer(*controller, "MissionStatus", "MS", kMissionStatusPath);         // 5
  hud_anim::FrameCounterLayer(*controller, kFpsGroupPath);                             // 6
  hud_anim::PanelLayer(*controller, "GameOver", "GameOver", kGameOverPath);             // 7
  hud_anim::PanelLayer(*controller, "Pause", "Pause", kPausePath);                      // 8
  hud_anim::PanelLayer(*controller, "Phone", "ShowMob", kPhonePath);                    // 9
  PopLayer(*controller, "KillBanner", "Kill", kKillBannerPath, 2.0f);                   // 10
  NotificationLayer(*controller);                                                      // 11
  FadeLayer(*controller, "Notice", "ShowNtf", kNoticePath, 4.0f);                       // 12
  // A badge's turn is 1.5 s: the next one restarts the clip.
  PopLayer(*controller, "Badge", "ShowBadge", kBadgesPath, 1.5f);                       // 13
  // Gone by the time the respawn button is ready.
  FadeLayer(*controller, "Death", "Dead", kDeathPath, 3.0f);                            // 14
  MatchOverLayer(*controller);                                                         // 15
  return controller;
}

// The chat view is never hidden by this controller. "ShowChat" only nudges its scale by 4% up and
// 2% down over 0.3 s, starting and ending at the resting size of 1.
engine::AnimatorControllerPtr ChatController() {
  auto controller = std::make_shared<engine::AnimatorController>("ChatBox");
  controller->AddTrigger("ShowChat");
  AnimationClipPtr rest = Clip("ChatIdle", 1.0f, true);
  hud_anim::Scale(*rest, kChatViewPath, AnimationCurve::Constant(0.0f, 1.0f, 1.0f));
  AnimationClipPtr wobble = Clip("ChatWobble", 0.3f);
  hud_anim::Scale(*wobble, kChatViewPath, AnimationCurve({{0.0f, 1.0f}, {0.1f, 1.04f}, {0.2f, 0.98f}, {0.3f, 1.0f}}));
  TriggerLayer(controller->AddLayer("Base Layer"), "ShowChat", rest, wobble);
  return controller;
}

// One state with no parameters or transitions: a block plays its showing through once. The
// fade-out is set back from kFeedBlockSeconds, which must stay above 0.6 for the alpha keys to
// rise.
engine::AnimatorControllerPtr FeedBlockController() {
  auto controller = std::make_shared<engine::AnimatorController>("KillFeedBlock");
  AnimationClipPtr show = Clip("FeedBlockShow", kFeedBlockSeconds);
  Alpha(*show, "", AnimationCurve({{0.0f, 0.0f}, {0.2f, 1.0f}, {kFeedBlockSeconds - 0.4f, 1.0f}, {kFeedBlockSeconds, 0.0f}}));
  // The scale settles at 1 by 0.25 s and has no later key, so the block leaves by fading alone.
  hud_anim::Scale(*show, "", AnimationCurve({{0.0f, 0.85f}, {0.15f, 1.05f}, {0.25f, 1.0f}}));
  // The block hands itself back to the display when its showing ends.
  show->AddEvent(kFeedBlockSeconds, "HideMe");
  controller->AddLayer("Base Layer").AddState("Show", show);
  return controller;
}

// Builds the objects that the clips above find by path, so their names and nesting must agree with
// the path constants. Later siblings draw over earlier ones, which puts the game over screen on
// top of the other panels made here.
void BuildAnimatedPanels(engine::GameObject& canvas) {
  using engine::Vector2;
  engine::Text* action = ui_kit::Label(canvas, "ActionText", "", {0.0f, 230.0f}, {700.0f, 70.0f}, 44);
  action->color = engine::Color(1.0f, 0.85f, 0.2f, 1.0f);
  // Its layer only pops the scale, so the text needs no canvas group and is simply switched off.
  action->gameObject()->SetActive(false);

  engine::Image* status = ui_kit::Panel(canvas, "MissionStatus", {0.0f, -330.0f}, {600.0f, 90.0f}, {0.0f, 0.0f, 0.0f, 0.45f});
  engine::RectTransform* statusRect = engine::RectTransform::Of(status->gameObject());
  // Both anchors sit at the middle of the top edge, so the panel keeps its distance from the top
  // at any screen height.
  statusRect->SetAnchorMin({0.5f, 1.0f});
  statusRect->SetAnchorMax({0.5f, 1.0f});
  status->raycastTarget = false;
  ui_kit::Label(*status->gameObject(), "MissionText", "", {0.0f, 0.0f}, {560.0f, 80.0f}, 28);
  Faded(status->gameObject());

  // Has the same place and size as the mission status; being built later, it covers the status
  // when both show.
  engine::Image* notification = ui_kit::Panel(canvas, "Notification", {0.0f, -330.0f}, {600.0f, 90.0f}, ui_kit::kPanelColor);
  engine::RectTransform* notificationRect = engine::RectTransform::Of(notification->gameObject());
  notificationRect->SetAnchorMin({0.5f, 1.0f});
  notificationRect->SetAnchorMax({0.5f, 1.0f});
  notification->raycastTarget = false;
  ui_kit::Label(*notification->gameObject(), "Text", "Mission passed!", {0.0f, 10.0f}, {570.0f, 60.0f}, 28);
  // The bar that the "NTimer" clip drains from 1 to 0.
  ui_kit::Bar(*notification->gameObject(), "Timer", {0.0f, -34.0f}, {560.0f, 8.0f}, {1.0f, 0.82f, 0.25f, 1.0f});
  Faded(notification->gameObject());

  engine::Image* phone = ui_kit::Panel(canvas, "Phone", {-190.0f, 0.0f}, {330.0f, 600.0f}, {0.05f, 0.05f, 0.07f, 0.95f});
  engine::RectTransform* phoneRect = engine::RectTransform::Of(phone->gameObject());
  phoneRect->SetAnchorMin({1.0f, 0.5f});
  phoneRect->SetAnchorMax({1.0f, 0.5f});
  ui_kit::Panel(*phone->gameObject(), "Screen", {0.0f, 10.0f}, {300.0f, 520.0f}, {0.15f, 0.2f, 0.3f, 1.0f})->raycastTarget = false;
  ui_kit::Label(*phone->gameObject(), "Title", "Phone", {0.0f, 230.0f}, {280.0f, 40.0f}, 28);
  ui_kit::TextButton(*phone->gameObject(), "Close", "Close", {0.0f, -275.0f}, {160.0f, 40.0f}, [] {
    MPUIManager* ui = MPUIManager::Instance();
    // Clears the bool instead of hiding the panel, because the phone's layer decides whether it
    // shows. The display is looked up at the press and may be gone by then.
    if (ui != nullptr && ui->anim) ui->anim->SetBool("ShowMob", false);
  }, ui_kit::kQuietButtonColor, 22);
  Faded(phone->gameObject(), true);

  // The flash and hurt overlays cover the whole screen, so neither the image nor its group may
  // take presses, or the controls would go dead during an effect. Their colours are opaque; the
  // transparency comes from the group's alpha.
  engine::Image* flash = ui_kit::FullPanel(canvas, "Flash", engine::Color::white());
  flash->raycastTarget = false;
  Faded(flash->gameObject());
  engine::Image* hurt = ui_kit::FullPanel(canvas, "Hurt", {0.85f, 0.0f, 0.0f, 1.0f});
  hurt->raycastTarget = false;
  Faded(hurt->gameObject());

  engine::Image* over = ui_kit::FullPanel(canvas, "GameOver", {0.0f, 0.0f, 0.0f, 0.7f});
  ui_kit::Label(*over->gameObject(), "GameOverText", "GAME OVER", {0.0f, 60.0f}, {900.0f, 140.0f}, 110)->color =
      engine::Color(1.0f, 0.3f, 0.3f, 1.0f);
  ui_kit::Label(*over->gameObject(), "GameOverLine", "", {0.0f, -60.0f}, {1200.0f, 70.0f}, 44);
  // Takes presses, unlike the flashes, so that the screen can shield the controls beneath it.
  Faded(over->gameObject(), true);
}

}  // namespace match_canvas
}  // namespace game
