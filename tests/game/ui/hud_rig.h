#pragma once
// A bare display canvas for the display's tests: the animator with the display's
// parameters, the display itself and only the widgets and scene singletons a test adds,
// on the headless harness. Nothing of the city scene is loaded.

#include <gtest/gtest.h>

#include <iterator>
#include <memory>
#include <string>
#include <string_view>

#include "engine/anim/animator.h"
#include "engine/anim/animator_controller.h"
#include "engine/core/core.h"
#include "engine/input/scripted_input.h"
#include "engine/testing/harness.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "game/core/game_manager.h"
#include "game/player/player_controller.h"
#include "game/ui/ui_manager.h"

namespace game::testing {

/// Frames of 1/64 s: whole numbers of them make exact seconds, so timers land cleanly.
constexpr double kFrame = 1.0 / 64.0;

/// The display's triggers; trigger i has layer i of the test controller to itself.
constexpr const char* kHudTriggers[] = {"ShowMsg", "AT", "Flash", "Notif", "CrossHit", "Hurt"};

/// The display animator's parameters. A trigger cannot be read back, so each one moves its
/// own layer from "Off" to "On"; layer 12 holds the notification's "NTimer".
inline engine::AnimatorControllerPtr HudController() {
  auto c = std::make_shared<engine::AnimatorController>("Hud");
  for (const char* trigger : kHudTriggers) {
    c->AddTrigger(trigger);
    engine::AnimatorLayer& layer = c->AddLayer(std::string("Shows ") + trigger);
    layer.AddState("Off");
    layer.AddState("On");
    layer.AddTransition("Off", "On").When(trigger);
  }
  for (const char* flag : {"Pause", "GameOver", "MS", "ShowFps", "ShowMob", "ShowDLG"}) c->AddBool(flag);
  while (static_cast<int>(c->layers.size()) < UIManager::kNotificationLayer) {
    c->AddLayer("Spare " + std::to_string(c->layers.size())).AddState("Idle");
  }
  engine::AnimatorLayer& notification = c->AddLayer("Notification");
  notification.AddState("Shown");
  notification.AddState("NTimer");
  return c;
}

struct HudRig {
  engine::testing::Harness h;
  engine::ScriptedInput* input = nullptr;
  engine::GameObject* canvas = nullptr;
  engine::Animator* anim = nullptr;
  UIManager* ui = nullptr;

  HudRig() {
    input = &engine::ScriptedInput::Install();
    canvas = engine::GameObject::Create("Hud");
    anim = canvas->AddComponent<engine::Animator>(HudController());
    ui = canvas->AddComponent<UIManager>();
  }

  /// A label under the canvas, wired into `field`.
  engine::Text* Label(engine::Ref<engine::Text>& field, std::string name, std::string shown = "") {
    engine::Text* text = Child(std::move(name))->AddComponent<engine::Text>();
    text->SetText(std::move(shown));
    field = text;
    return text;
  }
  /// A scene object under the canvas, wired into `field`.
  engine::GameObject* Object(engine::Ref<engine::GameObject>& field, std::string name, bool active) {
    engine::GameObject* object = Child(std::move(name));
    object->SetActive(active);
    field = object;
    return object;
  }
  engine::Image* Picture(engine::Ref<engine::Image>& field, std::string name) {
    engine::Image* image = Child(std::move(name))->AddComponent<engine::Image>();
    field = image;
    return image;
  }
  engine::RectTransform* Rect(engine::Ref<engine::RectTransform>& field, std::string name) {
    engine::RectTransform* rect = engine::RectTransform::Of(Child(std::move(name)));
    field = rect;
    return rect;
  }
  engine::GameObject* Child(std::string name) {
    engine::GameObject* object = engine::GameObject::Create(std::move(name), canvas->transform());
    engine::RectTransform::Of(object);
    return object;
  }

  /// The hub with a character standing at `at`, created before the first frame.
  GameManager* Hub(engine::Vector3 at = {}) {
    engine::GameObject* hubObject = engine::GameObject::Create("GameManager");
    GameManager* hub = hubObject->AddComponent<GameManager>();
    engine::GameObject* body = engine::GameObject::Create("Player");
    body->transform()->SetPosition(at);
    hub->player = body->AddComponent<PlayerController>();
    return hub;
  }

  /// Whether `trigger` was set since the last Rearm; needs an animation pass (a frame).
  bool Fired(std::string_view trigger) const {
    for (size_t i = 0; i < std::size(kHudTriggers); ++i) {
      if (trigger == kHudTriggers[i]) return anim->GetCurrentAnimatorStateInfo(static_cast<int>(i)).IsName("On");
    }
    ADD_FAILURE() << "not a display trigger: " << trigger;
    return false;
  }
  /// Forgets the triggers seen so far.
  void Rearm() {
    for (size_t i = 0; i < std::size(kHudTriggers); ++i) {
      anim->ResetTrigger(kHudTriggers[i]);
      anim->Play("Off", static_cast<int>(i), 0.0f);
    }
  }

  /// Log lines that contain `part`.
  int Mentions(std::string_view part) const {
    int n = 0;
    for (const engine::LogLine& line : h.logLines()) n += line.text.find(part) != std::string::npos ? 1 : 0;
    return n;
  }
};

}  // namespace game::testing
