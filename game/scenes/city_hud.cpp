// The city's heads-up display: a screen canvas with the labels the display fills, and
// its animator (the action message pops on trigger "AT").

#include <memory>
#include <string>

#include "engine/anim/animation_clip.h"
#include "engine/anim/animator.h"
#include "engine/anim/animator_controller.h"
#include "engine/core/game_object.h"
#include "engine/ui/text.h"
#include "game/scenes/city_scene.h"
#include "game/scenes/ui_kit.h"
#include "game/save/bank.h"
#include "game/ui/ui_manager.h"

namespace game {

namespace {

// A read-out anchored (and pivoted) at `anchor` of the screen.
engine::Text* Label(engine::GameObject& canvas, const std::string& name, engine::Vector2 anchor,
                    engine::Vector2 position, int fontSize) {
  return ui_kit::Label(canvas, name, "", position, engine::Vector2(600, 80), fontSize, engine::TextAnchor::UpperLeft,
                       anchor);
}

engine::AnimatorControllerPtr DisplayController() {
  auto controller = std::make_shared<engine::AnimatorController>("HUD");
  controller->AddTrigger("AT").AddTrigger("Flash");
  engine::AnimatorLayer& layer = controller->AddLayer("Base Layer");
  layer.AddState("Idle", std::make_shared<engine::AnimationClip>("Idle", 1.0f, true));
  layer.AddState("ActionText", std::make_shared<engine::AnimationClip>("ActionText", 1.0f));
  layer.AddState("Flash", std::make_shared<engine::AnimationClip>("Flash", 0.3f));
  layer.AddTransition("", "ActionText").When("AT").canTransitionToSelf = true;
  layer.AddTransition("", "Flash").When("Flash").canTransitionToSelf = true;
  layer.AddTransition("ActionText", "Idle").hasExitTime = true;
  layer.AddTransition("Flash", "Idle").hasExitTime = true;
  return controller;
}

}  // namespace

void BuildCityHud() {
  engine::GameObject* hud = ui_kit::ScreenCanvas("HUD");
  hud->AddComponent<engine::Animator>(DisplayController());
  auto* ui = hud->AddComponent<UIManager>();
  ui->moneyText = Label(*hud, "MoneyText", engine::Vector2(1, 1), engine::Vector2(-40, -40), 48);
  ui->moneyAddedText = Label(*hud, "MoneyAddedText", engine::Vector2(1, 1), engine::Vector2(-40, -100), 36);
  ui->actionText = Label(*hud, "ActionText", engine::Vector2(0.5f, 0.7f), engine::Vector2(0, 0), 56);
  ui->bulletCountText = Label(*hud, "BulletCountText", engine::Vector2(1, 0), engine::Vector2(-40, 40), 48);
}

void BuildCitySave() { engine::GameObject::Create("Bank")->AddComponent<Bank>(); }

}  // namespace game
