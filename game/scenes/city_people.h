#pragma once
// The city's people: templates and the population manager's scene data.

namespace engine {
class Engine;
}

namespace game {

inline constexpr const char* kManTemplate = "man";
inline constexpr const char* kZombieTemplate = "zombie";
inline constexpr const char* kTimothyTemplate = "timothy";
inline constexpr const char* kDavidTemplate = "david";

/// Voxel size and tile edge of the city's walkable mesh.
inline constexpr float kNavCellSize = 1.0f;
inline constexpr int kNavTileSize = 64;

/// Registers the pedestrian, gang member, driver and passenger templates.
void RegisterPeopleTemplates(engine::Engine& engine);

}  // namespace game
