#pragma once
// Game-facing navigation calls on the current instance: nearest mesh points, area names
// and costs.

#include <string_view>

#include "engine/math/vector3.h"

namespace engine {

struct NavMeshHit {
  Vector3 position;
  float distance = 0.0f;
  int area = -1;
  bool hit = false;
};

struct NavMesh {
  static constexpr int AllAreas = -1;
  /// The mesh point nearest to source within maxDistance on the given areas.
  static bool SamplePosition(const Vector3& source, NavMeshHit& hit, float maxDistance, int areaMask);
  /// "Walkable" 0, "Not Walkable" 1, "Jump" 2; -1 for other names.
  static int GetAreaFromName(std::string_view name);
  static float GetAreaCost(int area);
  static void SetAreaCost(int area, float cost);
};

}  // namespace engine
