#pragma once
// The match scene (build index 8) and the templates the clients of a match create over
// the network.

namespace engine {
class Engine;
class Scene;
}  // namespace engine

namespace game {

inline constexpr int kMatchSceneIndex = 8;
inline constexpr const char* kMatchSceneName = "Match";

void BuildMatchScene(engine::Scene& scene);
/// Registers every network template of the match by its name.
void RegisterMatchTemplates(engine::Engine& engine);

}  // namespace game
