// The city's heads-up display: a screen canvas with the labels the display fills, and
// its animator (the action message pops on trigger "AT").

#include <memory>
#include <string>

#include "engine/anim/animation_clip.h"
#include "engine/anim/animator.h"
#include "engine/anim/animator_controller.h"
#include "engine/core/game_object.h"
#include "engine/ui/canvas.h"
#include "engine/ui/canvas_scaler.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "game/scenes/city_scene.h"
#include "game/save/bank.h"
#include "game/ui/ui_manager.h"

namespace game {

namespace {

engine::Text* Label(engine::GameObject& canvas, const std::string& name, engine::Vector2 anchor,
                    engine::Vector2 position, int fontSize) {
  engine::GameObject* object = engine::GameObject::Create(name, canvas.transform());
  auto* text = object->AddComponent<engine::Text>();
  text->fontSize = fontSize;
  text->color = engine::Color::white();
  text->raycastTarget = false;
  engine::RectTransform* rect = engine::RectTransform::Of(object);
  rect->SetAnchorMin(anchor);
  rect->SetAnchorMax(anchor);
  rect->SetPivot(anchor);
  rect->SetAnchoredPosition(position);
  rect->SetSizeDelta(engine::Vector2(600, 80));
  return text;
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
  engine::GameObject* hud = engine::GameObject::Create("HUD");
  hud->AddComponent<engine::Canvas>();
  auto* scaler = hud->AddComponent<engine::CanvasScaler>();
  scaler->uiScaleMode = engine::CanvasScaler::ScaleMode::ScaleWithScreenSize;
  scaler->referenceResolution = engine::Vector2(1920, 1080);
  scaler->matchWidthOrHeight = 0.5f;
  hud->AddComponent<engine::Animator>(DisplayController());
  auto* ui = hud->AddComponent<UIManager>();
  ui->moneyText = Label(*hud, "MoneyText", engine::Vector2(1, 1), engine::Vector2(-40, -40), 48);
  ui->moneyAddedText = Label(*hud, "MoneyAddedText", engine::Vector2(1, 1), engine::Vector2(-40, -100), 36);
  ui->actionText = Label(*hud, "ActionText", engine::Vector2(0.5f, 0.7f), engine::Vector2(0, 0), 56);
  ui->bulletCountText = Label(*hud, "BulletCountText", engine::Vector2(1, 0), engine::Vector2(-40, 40), 48);
}

void BuildCitySave() { engine::GameObject::Create("Bank")->AddComponent<Bank>(); }

}  // namespace game
