#pragma once
// The bootstrap scene (build index 0): the long-lived object with the loading screen,
// the settings holder and the service managers. It goes straight on to the main menu.

namespace engine {
class Scene;
}

namespace game {

inline constexpr int kBootstrapSceneIndex = 0;
inline constexpr const char* kBootstrapSceneName = "Bootstrap";

void BuildBootstrapScene(engine::Scene& scene);

}  // namespace game
