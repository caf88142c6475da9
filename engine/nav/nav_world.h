#pragma once
// The per-instance navigation world on Detour: the mesh, its queries and the crowd that
// moves the agents each frame (after LateUpdate, by scaled frame time).

#include <array>
#include <memory>
#include <vector>

#include "engine/core/engine.h"
#include "engine/math/vector3.h"
#include "engine/nav/nav_mesh_build_settings.h"
#include "engine/nav/nav_tile_cache.h"

class dtNavMesh;

namespace engine {

class NavMeshAgent;

class NavWorld : public EngineModule {
 public:
  static constexpr int kAreaCount = 16;

  explicit NavWorld(Engine& engine);
  ~NavWorld() override;

  /// Used by the next build.
  NavMeshBuildSettings settings;

  /// The walkable surfaces changed: the mesh is rebuilt before it is next used.
  void MarkDirty() { dirty_ = true; }
  /// Rebuilds now if the surfaces changed since the last build.
  void EnsureBuilt();
  /// Takes the mesh (null clears it) and puts every agent back on it.
  void SetMesh(dtNavMesh* mesh);
  bool hasMesh() const;
  /// The last build's tiles, reused by the next build where their input is unchanged.
  NavTileCache& tileCache() { return tileCache_; }

  float GetAreaCost(int area) const;
  /// Costs below 1 are refused with a log line.
  void SetAreaCost(int area, float cost);

  /// The mesh point nearest to source within maxDistance on the given areas.
  bool SamplePosition(const Vector3& source, Vector3& position, int& area, float maxDistance, int areaMask);
  /// The mesh point nearest to source inside a box of the given half size.
  bool FindNearest(const Vector3& source, const Vector3& halfExtents, int areaMask, Vector3& position);

  /// Moves the agents by dt seconds (OnAnimation does this each frame).
  void Update(float dt);
  void OnAnimation() override;

  // Used by NavMeshAgent.
  void AddAgent(NavMeshAgent& agent);
  void RemoveAgent(NavMeshAgent& agent);
  bool PlaceAgent(NavMeshAgent& agent, const Vector3& position);
  bool RequestDestination(NavMeshAgent& agent, const Vector3& target);
  void ApplyStopped(NavMeshAgent& agent);
  void ApplyParameters(NavMeshAgent& agent);
  void ClearPath(NavMeshAgent& agent);
  float RemainingDistance(const NavMeshAgent& agent);
  bool RemainingDistanceBelow(const NavMeshAgent& agent, float distance);
  Vector3 AgentVelocity(const NavMeshAgent& agent) const;

  /// The Detour side, private to nav_world.cpp.
  struct Impl;

 private:
  std::unique_ptr<Impl> impl_;
  NavTileCache tileCache_;
  Engine* engine_;
  bool dirty_ = false;
  bool built_ = false;
  std::array<float, kAreaCount> costs_{};
};

}  // namespace engine
