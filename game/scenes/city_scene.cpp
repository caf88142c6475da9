#include "game/scenes/city_scene.h"

#include "engine/core/game_object.h"
#include "game/core/game_manager.h"
#include "game/fx/fx_manager.h"

namespace game {

void BuildCityScene(engine::Scene&) {
  BuildCityHub();
  BuildCityAudio();
  BuildCityHud();
  BuildCitySave();
  BuildCityPlayer();
  BuildCityShop();
  BuildCityFx();
  BuildCityStreaming();
}

void BuildCityHub() {
  engine::GameObject::Create("GameManager")->AddComponent<GameManager>();
  engine::GameObject::Create("FxManager")->AddComponent<FxManager>();
}

}  // namespace game
