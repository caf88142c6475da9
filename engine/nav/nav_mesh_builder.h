#pragma once
// Builds the navigation mesh with Recast from the walkable surfaces and the static
// colliders of the current instance.

#include <vector>

#include "engine/math/vector3.h"
#include "engine/nav/nav_mesh_build_settings.h"

class dtNavMesh;

namespace engine {

class NavTileCache;

/// World-space triangles with one area per triangle (-1: blocks, not walkable).
struct NavGeometry {
  std::vector<float> vertices;  // x, y, z per vertex
  std::vector<int> triangles;   // three vertex indices each
  std::vector<int> areas;       // one per triangle
};

class NavMeshBuilder {
 public:
  /// Rebuilds the current instance's mesh now; false when nothing walkable was found.
  static bool Build();
  /// Gathers what the scene offers: surfaces' colliders walkable, other static colliders
  /// as obstacles.
  static NavGeometry Collect();
  /// Voxelises the geometry into a tiled Detour mesh; null when nothing is walkable.
  /// The caller owns the result (free with dtFreeNavMesh). With a cache, tiles whose
  /// input is as it was are copied from the last build instead of voxelised again.
  static dtNavMesh* BuildMesh(const NavGeometry& geometry, const NavMeshBuildSettings& settings,
                              NavTileCache* cache = nullptr);
};

}  // namespace engine
