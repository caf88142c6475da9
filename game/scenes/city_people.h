#pragma once
// The city's people: templates and the population manager's scene data.

#include <string>
#include <vector>

#include "engine/math/color.h"

namespace engine {
class Engine;
class GameObject;
}  // namespace engine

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
/// Registers an officer template `name`: a person in a `uniform`-coloured shirt with a
/// pistol, its muzzle flash and the melee volume.
void RegisterOfficerTemplate(engine::Engine& engine, const char* name, engine::Color uniform);
/// Idle pedestrians of the city's look, one per name, built asleep (inactive) for the
/// caller to place, pose and wake. They have no navigation agent: they stand where put.
std::vector<engine::GameObject*> BuildStandingPeople(const std::vector<std::string>& names);

}  // namespace game
