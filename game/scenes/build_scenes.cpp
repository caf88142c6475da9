#include "game/scenes/build_scenes.h"

#include "engine/core/engine.h"
#include "engine/core/scene.h"
#include "game/scenes/bootstrap_scene.h"
#include "game/scenes/city_chunks.h"
#include "game/scenes/city_scene.h"
#include "game/scenes/main_menu_scene.h"

namespace game {

void RegisterBuild(engine::Engine& engine) {
  engine.RegisterScene(kBootstrapSceneIndex, kBootstrapSceneName, BuildBootstrapScene);
  engine.RegisterScene(kMenuSceneIndex, kMenuSceneName, BuildMainMenuScene);
  engine.RegisterScene(kCitySceneIndex, kCitySceneName, BuildCityScene);
  // The multiplayer menu and the match: empty until they are built.
  engine.RegisterScene(7, "MultiplayerMenu", [](engine::Scene&) {});
  engine.RegisterScene(8, "Match", [](engine::Scene&) {});
  RegisterCityChunks(engine);
}

}  // namespace game
