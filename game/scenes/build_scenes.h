#pragma once
// Registers the game's scenes and templates with an engine instance.

namespace engine {
class Engine;
}

namespace game {

/// Registers every scene of the build by index and name, and every template.
void RegisterBuild(engine::Engine& engine);

}  // namespace game
