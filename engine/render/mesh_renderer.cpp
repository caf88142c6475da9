#include "engine/render/mesh_renderer.h"

#include "engine/core/game_object.h"
#include "engine/render/mesh_filter.h"

namespace engine {

const MeshFilter* MeshRenderer::Filter() const {
  const MeshFilter* filter = filter_.get();
  if (filter == nullptr) {
    filter = GetComponent<MeshFilter>();
    filter_ = const_cast<MeshFilter*>(filter);
  }
  return filter;
}

Bounds MeshRenderer::ComputeBounds() const {
  const MeshFilter* filter = Filter();
  if (filter == nullptr || !filter->sharedMesh) return Renderer::ComputeBounds();
  return ToWorld(filter->sharedMesh->bounds());
}

bool MeshRenderer::LocalBounds(Bounds& local, const Transform*& space) const {
  const MeshFilter* filter = Filter();
  local = filter != nullptr && filter->sharedMesh ? filter->sharedMesh->bounds() : Bounds();
  space = transform();
  return true;
}

void MeshRenderer::PrefetchLocalBounds(int level) const {
  // The handle of the filter, the filter, then the mesh.
  if (level == 0) {
    if (const HandleBlock* block = filter_.block().get()) __builtin_prefetch(block);
    return;
  }
  const MeshFilter* filter = filter_.get();
  if (filter == nullptr) return;
  if (level == 1) {
    __builtin_prefetch(&filter->sharedMesh);
  } else if (const Mesh* mesh = filter->sharedMesh.get()) {
    __builtin_prefetch(&mesh->bounds());
  }
}

}  // namespace engine
