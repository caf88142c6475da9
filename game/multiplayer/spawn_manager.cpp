/*
 * Picks a spawn transform in two steps: Current gathers map, mode, team, opponents and spacing
 * into a Situation, then Choose, RandomPoint or TeamPoint decides from that snapshot alone. Free
 * points are preferred, but when every candidate is taken a random one is used rather than none.
 * The per-map lists used by RandomPoint are flattened from mapPoints, while TeamPoint reads
 * mapPoints directly.
 */
#include "game/multiplayer/spawn_manager.h"

#include <algorithm>
#include <cmath>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/random.h"
#include "game/multiplayer/mp_game_manager.h"
#include "game/multiplayer/photon_manager.h"

namespace game {

void SpawnManager::Awake() {
  // One list filled by the scene is enough to keep all three as they are.
  if (noobTownPoints.empty() && jackStreetPoints.empty() && ppGroundPoints.empty()) UpdateSpawnPoints();
}

bool SpawnManager::IsFree(const engine::Vector3& point, std::span<const engine::Vector3> opponents, float distance) {
  for (const engine::Vector3& o : opponents) {
    // A point exactly at the distance is free, and a distance of 0 makes every point free.
    if (engine::Vector3::Distance(point, o) < distance) return false;
  }
  return true;
}

engine::Transform* SpawnManager::AnyOf(const Points& list) {
  if (list.empty()) return nullptr;
  const int i = engine::Random::Range(0, static_cast<int>(list.size()));
  // The clamp keeps the index inside the list whatever Range returns for its upper bound. The
  // chosen reference may itself be empty, which yields null.
  return list[static_cast<size_t>(std::clamp(i, 0, static_cast<int>(list.size()) - 1))].get();
}

engine::Transform* SpawnManager::FirstFree(const Points& list, const Situation& s) {
  for (const engine::Ref<engine::Transform>& p : list) {
    if (p && IsFree(p->position(), s.opponents, s.spawnDistance)) return p.get();
  }
  return nullptr;
}

SpawnManager::Situation SpawnManager::Current() const {
  // Without a match manager the defaults stand: map 0, Free for All, no team and no opponents.
  Situation s;
  if (const MPGameManager* match = MPGameManager::Instance()) {
    s.mapId = match->selectedMapId;
    s.mode = match->gameMode;
    s.team = match->localTeam_Id;
    for (const engine::Ref<engine::Transform>& other : match->otherPlayers) {
      if (other) s.opponents.push_back(other->position());
    }
  }
  if (const PhotonManager* network = PhotonManager::Instance()) s.spawnDistance = network->GetMapSpawnDistance();
  // An infinite distance would mark every point as taken once there is an opponent, so a
  // non-finite value turns the spacing check off.
  if (!std::isfinite(s.spawnDistance)) s.spawnDistance = 0.0f;
  return s;
}

engine::Transform* SpawnManager::GetSpawnpoint() { return Choose(Current()); }
engine::Transform* SpawnManager::GetRandomSpawnPoint() { return RandomPoint(Current()); }
engine::Transform* SpawnManager::GetTeamSpawnPoint() { return TeamPoint(Current()); }

engine::Transform* SpawnManager::Choose(const Situation& s) const {
  if (s.mode == 2) return TeamPoint(s);
  if (s.mode == 1) return RandomPoint(s);
  return nullptr;
}

engine::Transform* SpawnManager::RandomPoint(const Situation& s) const {
  // Any id other than 0 or 1, negative ones included, uses the third list.
  const Points& all = s.mapId == 0 ? noobTownPoints : s.mapId == 1 ? jackStreetPoints : ppGroundPoints;
  engine::Log::Info("Opponents: " + std::to_string(s.opponents.size()));
  if (all.empty()) return nullptr;
  // From a random start round the whole list once, so no point is favoured.
  const size_t n = all.size();
  // With five points and a start of 3 the order is 3, 4, 0, 1, 2; the modulo wraps the walk so
  // each entry is tried at most once.
  const size_t start = static_cast<size_t>(std::clamp(engine::Random::Range(0, static_cast<int>(n)), 0, static_cast<int>(n) - 1));
  for (size_t k = 0; k < n; ++k) {
    const engine::Ref<engine::Transform>& p = all[(start + k) % n];
    if (p && IsFree(p->position(), s.opponents, s.spawnDistance)) return p.get();
  }
  // Every point is taken or empty, so spacing is given up.
  return AnyOf(all);
}

engine::Transform* SpawnManager::TeamPoint(const Situation& s) const {
  // Without a team, or with a map that has no record, the player goes to the waiting area.
  if (s.team != 1 && s.team != 2) return AnyOf(waitSpawnPoints);
  if (s.mapId < 0 || static_cast<size_t>(s.mapId) >= mapPoints.size()) return AnyOf(waitSpawnPoints);
  const MapSpawnPoints& map = mapPoints[static_cast<size_t>(s.mapId)];
  const Points& base = s.team == 1 ? map.teamOnePoints : map.teamTwoPoints;
  // A copy, since the random points are appended to it and the map's record must stay unchanged.
  // The other team's base is therefore tried before the random points.
  Points others = s.team == 1 ? map.teamTwoPoints : map.teamOnePoints;
  others.insert(others.end(), map.randomPoints.begin(), map.randomPoints.end());
  if (engine::Transform* p = FirstFree(base, s)) {
    engine::Log::Info("my base " + p->gameObject()->name);
    return p;
  }
  if (engine::Transform* p = FirstFree(others, s)) {
    engine::Log::Info("other points " + p->gameObject()->name);
    return p;
  }
  engine::Log::Info("random ");
  // Nothing is free anywhere, so crowding in the own base is accepted; null only if that base is
  // empty or the drawn reference is.
  return AnyOf(base);
}

engine::Transform* SpawnManager::GetPointFromList(const Points& list, bool& found) const {
  engine::Transform* p = FirstFree(list, Current());
  found = p != nullptr;
  return p;
}

SpawnManager::Points SpawnManager::GetAllPointsInMap(int32_t mapId) const {
  Points all;
  if (mapId < 0 || static_cast<size_t>(mapId) >= mapPoints.size()) return all;
  const MapSpawnPoints& map = mapPoints[static_cast<size_t>(mapId)];
  all.insert(all.end(), map.randomPoints.begin(), map.randomPoints.end());
  all.insert(all.end(), map.teamOnePoints.begin(), map.teamOnePoints.end());
  all.insert(all.end(), map.teamTwoPoints.begin(), map.teamTwoPoints.end());
  return all;
}

void SpawnManager::UpdateSpawnPoints() {
  noobTownPoints = GetAllPointsInMap(0);
  jackStreetPoints = GetAllPointsInMap(1);
  ppGroundPoints = GetAllPointsInMap(2);
}

}  // namespace game
