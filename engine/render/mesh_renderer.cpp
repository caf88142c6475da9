#include "engine/render/mesh_renderer.h"

#include "engine/core/game_object.h"
#include "engine/render/mesh_filter.h"

namespace engine {

Bounds MeshRenderer::ComputeBounds() const {
  const MeshFilter* filter = GetComponent<MeshFilter>();
  if (filter == nullptr || !filter->sharedMesh) return Renderer::ComputeBounds();
  return ToWorld(filter->sharedMesh->bounds());
}

}  // namespace engine
