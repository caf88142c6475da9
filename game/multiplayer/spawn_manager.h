#pragma once
// Chooses where an avatar is placed in a match: a point far enough from every opponent,
// anywhere on the map in Free for All, in the own base first in Team DeathMatch.

#include <cstdint>
#include <span>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/core/transform.h"
#include "engine/math/vector3.h"
#include "game/multiplayer/map_spawn_points.h"

namespace game {

class SpawnManager : public engine::Component {
 public:
  using Points = std::vector<engine::Ref<engine::Transform>>;

  /// What a choice depends on, read from the match when not given.
  struct Situation {
    int32_t mapId = 0;
    /// 1 Free for All, 2 Team DeathMatch.
    int32_t mode = 1;
    /// The local team, 0 none yet.
    uint8_t team = 0;
    /// Where the opponents stand.
    std::vector<engine::Vector3> opponents;
    /// Closer than this to an opponent a point is taken.
    float spawnDistance = 0.0f;
  };

  /// One record per map id.
  std::vector<MapSpawnPoints> mapPoints;
  /// Points in the waiting area.
  Points waitSpawnPoints;
  /// All points of maps 0, 1 and 2: random, team one, team two.
  Points noobTownPoints, jackStreetPoints, ppGroundPoints;

  /// Fills the all-points lists when the scene left them empty.
  void Awake() override;

  /// By the mode: a team point, a random point, or null outside the two modes.
  engine::Transform* GetSpawnpoint();
  engine::Transform* GetRandomSpawnPoint();
  engine::Transform* GetTeamSpawnPoint();
  /// The same choices for a given situation.
  engine::Transform* Choose(const Situation& s) const;
  engine::Transform* RandomPoint(const Situation& s) const;
  engine::Transform* TeamPoint(const Situation& s) const;
  /// The first free point of `list` in order; `found` says whether there was one.
  engine::Transform* GetPointFromList(const Points& list, bool& found) const;
  /// A map's random, team-one and team-two points in that order; empty for an unknown id.
  Points GetAllPointsInMap(int32_t mapId) const;
  /// Refills the three all-points lists from `mapPoints`.
  void UpdateSpawnPoints();

  /// No opponent strictly closer than `distance`.
  static bool IsFree(const engine::Vector3& point, std::span<const engine::Vector3> opponents, float distance);

 private:
  Situation Current() const;
  static engine::Transform* AnyOf(const Points& list);
  static engine::Transform* FirstFree(const Points& list, const Situation& s);
};

}  // namespace game
