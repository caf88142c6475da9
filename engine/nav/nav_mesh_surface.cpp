/*
 * Marks the navigation mesh dirty when an active surface appears, goes or changes, and leaves the
 * rebuild to NavWorld.
 */
#include "engine/nav/nav_mesh_surface.h"

#include <string>

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/nav/nav_world.h"

namespace engine {

void NavMeshSurface::SetArea(int area) {
  // BuildMesh treats areas from kAreaCount up as unwalkable, so they are refused here.
  if (area < 0 || area >= NavWorld::kAreaCount) {
    Log::Error("NavMeshSurface area out of range: " + std::to_string(area));
    return;
  }
  area_ = area;
  Changed();
}

void NavMeshSurface::SetIncludeChildren(bool include) {
  includeChildren_ = include;
  Changed();
}

void NavMeshSurface::Changed() {
  // Collect passes over inactive surfaces, so their changes can wait for OnEnable.
  if (!isActiveAndEnabled()) return;
  if (auto* nav = gameObject()->engine().FindModule<NavWorld>()) nav->MarkDirty();
}

void NavMeshSurface::OnEnable() { gameObject()->engine().Module<NavWorld>().MarkDirty(); }

void NavMeshSurface::OnDisable() {
  if (auto* nav = gameObject()->engine().FindModule<NavWorld>()) nav->MarkDirty();
}

}  // namespace engine
