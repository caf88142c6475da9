#pragma once
// Stand-in for the main menu (build index 1) until the menu itself is built: it only
// ends the loading screen on its first frame, as the menu does.

namespace engine {
class Scene;
}

namespace game {

inline constexpr int kMenuSceneIndex = 1;
inline constexpr const char* kMenuSceneName = "MainMenu";

void BuildMenuPlaceholder(engine::Scene& scene);

}  // namespace game
