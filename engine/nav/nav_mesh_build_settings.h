#pragma once
// How the navigation mesh is voxelised and which agents it is made for.

namespace engine {

struct NavMeshBuildSettings {
  float agentRadius = 0.5f;
  float agentHeight = 2.0f;
  /// Highest step an agent walks up.
  float agentClimb = 0.4f;
  /// Steepest walkable slope, degrees.
  float agentSlope = 45.0f;
  /// Voxel size across and up; smaller is finer and slower to build.
  float cellSize = 0.25f;
  float cellHeight = 0.2f;
  /// Tile edge in voxels: the mesh is built tile by tile so large cities stay cheap.
  int tileSize = 64;
  /// Islands smaller than this many voxels are dropped.
  int minRegionArea = 16;
  /// Agents the crowd can move at once.
  int maxAgents = 256;
};

}  // namespace engine
