// The city's heads-up display: a screen canvas with the display component, its animator
// and its fade, and the parts in drawing order: the main group, the control panels, the
// maps, then the screen-wide panels on top.

#include "engine/anim/animator.h"
#include "engine/core/game_object.h"
#include "engine/ui/canvas_group.h"
#include "game/save/bank.h"
#include "game/scenes/city_hud_parts.h"
#include "game/scenes/city_scene.h"
#include "game/scenes/ui_kit.h"
#include "game/ui/ui_manager.h"

namespace game {

void BuildCityHud() {
  engine::GameObject* root = ui_kit::ScreenCanvas("HUD");
  auto* animator = root->AddComponent<engine::Animator>(city_hud::DisplayController());
  // The pause menu, the map and the stunt help stop game time; the display still moves.
  animator->updateMode = engine::AnimatorUpdateMode::UnscaledTime;
  root->AddComponent<engine::CanvasGroup>();
  auto* ui = root->AddComponent<UIManager>();

  engine::GameObject* hud = ui_kit::FullGroup(*root, "Hud");
  ui->Hud = hud;
  city_hud::BuildReadouts(*hud, *ui);
  city_hud::BuildContextButtons(*hud, *ui);
  city_hud::BuildControls(*ui_kit::FullGroup(*root, "Controls"), *ui);
  city_hud::BuildMaps(*ui_kit::FullGroup(*root, "Maps"), *ui);
  city_hud::BuildPanels(*root, *ui);
  city_hud::BuildBeds();
}

void BuildCitySave() { engine::GameObject::Create("Bank")->AddComponent<Bank>(); }

}  // namespace game
