/*
 * Fills an engine with the game's content: it hands over each scene's build function under its
 * index and name, then lets the match and city chunk code add their own entries. The build
 * functions are passed along here, not called.
 */
#include "game/scenes/build_scenes.h"

#include "engine/core/engine.h"
#include "engine/core/scene.h"
#include "game/scenes/bootstrap_scene.h"
#include "game/scenes/city_chunks.h"
#include "game/scenes/city_scene.h"
#include "game/scenes/main_menu_scene.h"
#include "game/scenes/match_scene.h"
#include "game/scenes/mp_menu_scene.h"

namespace game {

void RegisterBuild(engine::Engine& engine) {
  engine.RegisterScene(kBootstrapSceneIndex, kBootstrapSceneName, BuildBootstrapScene);
  engine.RegisterScene(kMenuSceneIndex, kMenuSceneName, BuildMainMenuScene);
  engine.RegisterScene(kCitySceneIndex, kCitySceneName, BuildCityScene);
  engine.RegisterScene(kMultiplayerMenuSceneIndex, kMultiplayerMenuSceneName, BuildMultiplayerMenuScene);
  engine.RegisterScene(kMatchSceneIndex, kMatchSceneName, BuildMatchScene);
  RegisterMatchTemplates(engine);
  RegisterCityChunks(engine);
}

}  // namespace game
