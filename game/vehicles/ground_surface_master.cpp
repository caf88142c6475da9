/*
 * Publishes the scene's surface list and turns an index into a surface, or into null when it is
 * out of range or there is no list.
 */
#include "game/vehicles/ground_surface_master.h"

#include "engine/core/engine.h"

namespace game {

GroundSurfaceMaster* GroundSurfaceMaster::Instance() { return engine::Singleton<GroundSurfaceMaster>::Get(); }

const GroundSurface* GroundSurfaceMaster::Surface(int index) {
  const GroundSurfaceMaster* master = Instance();
  if (master == nullptr || index < 0 || static_cast<size_t>(index) >= master->surfaceTypes.size()) return nullptr;
  // The pointer goes into the vector, so it dangles once surfaceTypes reallocates.
  return &master->surfaceTypes[static_cast<size_t>(index)];
}

void GroundSurfaceMaster::Awake() { engine::Singleton<GroundSurfaceMaster>::Set(this); }

void GroundSurfaceMaster::OnDestroy() { engine::Singleton<GroundSurfaceMaster>::ClearIf(this); }

}  // namespace game
