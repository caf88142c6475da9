#pragma once
// The main menu (build index 1): a small lit backdrop seen by the drifting menu camera,
// and the menu canvas with its panels, windows and settings controls.

namespace engine {
class Scene;
}

namespace game {

inline constexpr int kMenuSceneIndex = 1;
inline constexpr const char* kMenuSceneName = "MainMenu";

void BuildMainMenuScene(engine::Scene& scene);

}  // namespace game
