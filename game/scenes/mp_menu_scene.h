#pragma once
// The multiplayer menu scene (build index 7).

namespace engine {
class GameObject;
class Scene;
}  // namespace engine

namespace game {

inline constexpr int kMultiplayerMenuSceneIndex = 7;
inline constexpr const char* kMultiplayerMenuSceneName = "MultiplayerMenu";

void BuildMultiplayerMenuScene(engine::Scene& scene);
/// The developer panel (the players on the server and two buttons) on a canvas.
void BuildDevToolsPanel(engine::GameObject& canvas);

}  // namespace game
