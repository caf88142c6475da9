/*
 * Gives a filter its own copy of a shared mesh on demand, and passes mesh changes on to the render
 * system.
 */
#include "engine/render/mesh_filter.h"

#include "engine/core/game_object.h"
#include "engine/render/render_system.h"

namespace engine {

MeshPtr MeshFilter::mesh() {
  if (!sharedMesh) return nullptr;
  if (!owned_) {
    // Assigning through the slot also notifies the renderers.
    sharedMesh = std::make_shared<Mesh>(*sharedMesh);
    owned_ = true;
  }
  return sharedMesh;
}

void MeshFilter::NoteMeshChanged() {
  GameObject* object = gameObject();
  if (object == nullptr) return;
  if (RenderSystem* system = object->engine().FindModule<RenderSystem>()) system->NoteBoundsChanged(*object->transform());
}

}  // namespace engine
