#include "game/scenes/build_scenes.h"

#include "engine/core/engine.h"
#include "engine/core/scene.h"
#include "game/scenes/city_scene.h"

namespace game {

void RegisterBuild(engine::Engine& engine) {
  // The bootstrap scene. Its long-lived managers arrive with the scene-flow work; until
  // then it is empty.
  engine.RegisterScene(0, "Bootstrap", [](engine::Scene&) {});
  engine.RegisterScene(kCitySceneIndex, kCitySceneName, BuildCityScene);
}

}  // namespace game
