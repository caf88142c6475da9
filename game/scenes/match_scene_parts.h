#pragma once
// The pieces of the match scene built in their own files: the avatar template, the map
// templates and the match display.

#include <string>
#include <vector>

#include "engine/math/vector3.h"
#include "game/weapons/weapon_type.h"

namespace engine {
class Engine;
class Transform;
}  // namespace engine

namespace game {

class MPGameManager;
class MPUIManager;

/// Template names of the three maps, by map id.
inline constexpr const char* kMatchMapTemplates[] = {"MPMap0", "MPMap1", "MPMap2"};
inline constexpr const char* kDisconnectionCameraTemplate = "DisconnectionCamera";
/// The pooled bullet decal and thrown ball of the match.
inline constexpr const char* kMatchDecalTemplate = "MatchBulletDecal";
inline constexpr const char* kMatchBallTemplate = "MatchBall";

/// The hidden weapon table the multiplayer menu reads its weapon details from.
inline constexpr const char* kMatchGunTableTemplate = "MatchGunTable";

/// A match weapon as the menu lists it: name, kind and the model's size, by gun id.
struct MatchGunEntry {
  const char* name;
  WeaponType type;
  engine::Vector3 size;
};
std::vector<MatchGunEntry> MatchGunList();

/// "MP_Player_Controller" without its network view: the caller puts that first.
void BuildAvatar(engine::Transform& root);
/// The loose guns the avatars throw and the menu's weapon table.
void RegisterAvatarTemplates(engine::Engine& engine);
/// The costume parts, the outline shader and the avatar templates of the looks.
void RegisterMatchLookTemplates(engine::Engine& engine);
/// The victory root with its stands, bomb points and result texts, and the scene's
/// shared costume parts.
void BuildVictoryScene(MPGameManager& match);
/// The three box arenas and the disconnection camera.
void RegisterMatchMapTemplates(engine::Engine& engine);
/// The match canvas with every label and control the match display drives.
void BuildMatchCanvas(MPUIManager& ui, MPGameManager& match);
/// The car camera, aircraft, portals, people and volumes of the map, the match's clips, effects and sky material.
void BuildMatchProps(MPGameManager& match);
/// Map 0's helicopter and plane around the floor centre, and their cameras.
void BuildMatchVehicles(MPGameManager& match, const engine::Vector3& floorCentre);
/// The gang standing idle in the gang zone `zone` (the people are its children).
void BuildMatchPeople(engine::Transform& zone);

}  // namespace game
