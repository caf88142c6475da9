// The display animator: each effect on a layer of its own so that they run side by side.
// Triggers play a short clip and fall back to a rest state; bools show a panel while they
// hold. Every state writes what it shows (the active flag, a fade, a scale), so whatever a
// clip leaves behind the rest state puts back.

#include <memory>
#include <string>

#include "engine/anim/animation_clip.h"
#include "engine/math/animation_curve.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/image.h"
#include "game/scenes/city_hud_parts.h"
#include "game/scenes/hud_animator_kit.h"

namespace game::city_hud {

namespace {

using engine::AnimationClipPtr;
using engine::AnimationCurve;
using engine::AnimatorLayer;
using hud_anim::Active;
using hud_anim::Alpha;
using hud_anim::Clip;
using hud_anim::FlashLayer;
using hud_anim::HiddenClip;
using hud_anim::PanelLayer;
using hud_anim::Scale;
using hud_anim::TriggerLayer;

void ActionTextLayer(engine::AnimatorController& controller) {
  AnimationClipPtr pop = Clip("ActionText", 1.6f);
  Active(*pop, kActionTextPath, true);
  Scale(*pop, kActionTextPath,
        AnimationCurve({{0.0f, 0.2f}, {0.12f, 1.25f}, {0.22f, 1.0f}, {1.35f, 1.0f}, {1.6f, 0.0f}}));
  TriggerLayer(controller.AddLayer("Base Layer"), "AT", HiddenClip("Idle", kActionTextPath), pop);
}

void MessageLayer(engine::AnimatorController& controller) {
  AnimationClipPtr pop = Clip("ShowMessage", 3.0f);
  Active(*pop, kMessagePath, true);
  Scale(*pop, kMessagePath, AnimationCurve({{0.0f, 0.3f}, {0.15f, 1.1f}, {0.25f, 1.0f}, {2.7f, 1.0f}, {3.0f, 0.0f}}));
  TriggerLayer(controller.AddLayer("Message"), "ShowMsg", HiddenClip("MessageIdle", kMessagePath), pop);
}

void CrosshairLayer(engine::AnimatorController& controller) {
  // Only the scale: the crosshair's group is shown and hidden by the character.
  AnimationClipPtr rest = Clip("CrosshairIdle", 1.0f, true);
  Scale(*rest, kCrosshairPath, AnimationCurve::Constant(0.0f, 1.0f, 1.0f));
  AnimationClipPtr hit = Clip("CrossHit", 0.2f);
  Scale(*hit, kCrosshairPath, AnimationCurve::Linear(0.0f, 1.6f, 0.2f, 1.0f));
  TriggerLayer(controller.AddLayer("Crosshair"), "CrossHit", rest, hit);
}

void PulseLayer(engine::AnimatorController& controller) {
  AnimationClipPtr pulse = Clip("Pulse", 1.2f, true);
  Scale(*pulse, kPlayerArrowPath, AnimationCurve({{0.0f, 1.0f}, {0.6f, 1.25f}, {1.2f, 1.0f}}));
  controller.AddLayer("MinimapPulse").AddState("Pulse", pulse);
}

void NotificationLayer(engine::AnimatorController& controller) {
  // "NTimer" is the notification's whole showing; jumping to its end closes it.
  constexpr float kSeconds = 6.0f;
  AnimationClipPtr timer = Clip("NTimer", kSeconds);
  Active(*timer, kNotificationPath, true);
  Alpha(*timer, kNotificationPath,
        AnimationCurve({{0.0f, 0.0f}, {0.3f, 1.0f}, {kSeconds - 0.4f, 1.0f}, {kSeconds, 0.0f}}));
  timer->SetCurve(kNotificationTimerPath, "m_FillAmount", AnimationCurve::Linear(0.0f, 1.0f, kSeconds, 0.0f),
                  engine::SetterWriter(&engine::Image::SetFillAmount));
  TriggerLayer(controller.AddLayer("Notification"), "Notif", HiddenClip("NotificationHidden", kNotificationPath),
               timer);
}

}  // namespace

engine::AnimatorControllerPtr DisplayController() {
  auto controller = std::make_shared<engine::AnimatorController>("HUD");
  controller->AddTrigger("ShowMsg").AddTrigger("AT").AddTrigger("Flash").AddTrigger("Notif").AddTrigger("CrossHit");
  controller->AddTrigger("Hurt");
  controller->AddBool("Pause").AddBool("GameOver").AddBool("MS").AddBool("ShowMob").AddBool("ShowDLG");
  // Callers clear it for cut scenes and set it again after; the setting decides whether
  // the counter exists at all.
  controller->AddBool("ShowFps", true);

  ActionTextLayer(*controller);                                        // 0
  MessageLayer(*controller);                                           // 1
  FlashLayer(*controller, "Flash", kFlashPath, 0.85f, 0.45f);          // 2
  FlashLayer(*controller, "Hurt", kHurtPath, 0.5f, 0.6f);              // 3
  CrosshairLayer(*controller);                                         // 4
  PanelLayer(*controller, "MissionStatus", "MS", kMissionStatusPath);  // 5
  PanelLayer(*controller, "Dialogue", "ShowDLG", kDialoguePath);       // 6
  hud_anim::FrameCounterLayer(*controller, kFpsGroupPath);  // 7
  PanelLayer(*controller, "GameOver", "GameOver", kGameOverPath);  // 8
  PanelLayer(*controller, "Pause", "Pause", kPausePath);           // 9
  PanelLayer(*controller, "Phone", "ShowMob", kPhonePath);         // 10
  PulseLayer(*controller);                                         // 11
  NotificationLayer(*controller);                                  // 12
  return controller;
}

}  // namespace game::city_hud
