/*
 * Static front for the NavWorld module of the current engine: queries and area costs are forwarded
 * there, while area names are matched here.
 */
#include "engine/nav/nav_mesh.h"

#include "engine/core/engine.h"
#include "engine/nav/nav_world.h"

namespace engine {

bool NavMesh::SamplePosition(const Vector3& source, NavMeshHit& hit, float maxDistance, int areaMask) {
  // Cleared first, so a failed search leaves no values from an earlier call.
  hit = {};
  Vector3 found;
  int area = -1;
  if (!Engine::Current().Module<NavWorld>().SamplePosition(source, found, area, maxDistance, areaMask)) return false;
  hit.position = found;
  hit.distance = Vector3::Distance(source, found);
  hit.area = area;
  hit.hit = true;
  return true;
}

int NavMesh::GetAreaFromName(std::string_view name) {
  if (name == "Walkable") return 0;
  if (name == "Not Walkable") return 1;
  if (name == "Jump") return 2;
  // Matching is exact and case-sensitive; -1 means no such area.
  return -1;
}

float NavMesh::GetAreaCost(int area) { return Engine::Current().Module<NavWorld>().GetAreaCost(area); }

void NavMesh::SetAreaCost(int area, float cost) { Engine::Current().Module<NavWorld>().SetAreaCost(area, cost); }

}  // namespace engine
