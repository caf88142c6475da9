/*
 * Swaps the part's mesh for the one at the vehicle's myMeshId, read from the root object.
 */
#include "game/vehicles/mesh_randomizer.h"

#include <string>

#include "engine/core/log.h"
#include "engine/render/mesh_filter.h"
#include "game/vehicles/vehicle_parent.h"

namespace game {

void MeshRandomizer::Start() {
  const VehicleParent* vp = transform()->root()->gameObject()->GetComponent<VehicleParent>();
  auto* filter = GetComponent<engine::MeshFilter>();
  if (vp == nullptr || filter == nullptr) return;
  const int32_t id = vp->myMeshId;
  // The sign is tested before the cast, since a negative id would become a huge index. A bad id or
  // an empty slot keeps the current mesh.
  if (id < 0 || static_cast<size_t>(id) >= meshes.size() || meshes[static_cast<size_t>(id)] == nullptr) {
    engine::Log::Warning("MeshRandomizer: " + gameObject()->name + " has no variant " + std::to_string(id));
    return;
  }
  filter->sharedMesh = meshes[static_cast<size_t>(id)];
}

void MeshRandomizer::OnValidate() {
  if (auto* vp = transform()->root()->gameObject()->GetComponent<VehicleParent>()) {
    // The vehicle holds a single count, so the part validated last decides it.
    vp->numOfMeshes = static_cast<int32_t>(meshes.size());
  }
}

}  // namespace game
