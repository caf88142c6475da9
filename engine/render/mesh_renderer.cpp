/*
 * Reports the bounds of the filter's mesh, in world space or as local bounds with the transform
 * they follow.
 */
#include "engine/render/mesh_renderer.h"

#include "engine/core/game_object.h"
#include "engine/render/mesh_filter.h"

namespace engine {

const MeshFilter* MeshRenderer::Filter() const {
  const MeshFilter* filter = filter_.get();
  if (filter == nullptr) {
    filter = GetComponent<MeshFilter>();
    // Caches the lookup; a null result is not remembered, so a filter added later is found.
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
  // A missing mesh gives default bounds, not a refusal, so the renderer stays on the kept-bounds
  // path.
  local = filter != nullptr && filter->sharedMesh ? filter->sharedMesh->bounds() : Bounds();
  space = transform();
  return true;
}

bool MeshRenderer::BoundsFollowTransform(std::shared_ptr<const Mesh>& mesh) const {
  const MeshFilter* filter = Filter();
  mesh = filter != nullptr ? static_cast<const MeshPtr&>(filter->sharedMesh) : nullptr;
  return true;
}

}  // namespace engine
