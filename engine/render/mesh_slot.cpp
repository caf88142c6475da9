/*
 * Replaces the held mesh, then notifies the owning filter if the pointer differs.
 */
#include "engine/render/mesh_slot.h"

#include "engine/render/mesh_filter.h"

namespace engine {

MeshSlot& MeshSlot::operator=(MeshPtr mesh) {
  const bool changed = mesh != mesh_;
  mesh_ = std::move(mesh);
  if (changed && owner_ != nullptr) owner_->NoteMeshChanged();
  return *this;
}

}  // namespace engine
