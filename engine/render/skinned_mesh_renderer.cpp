#include "engine/render/skinned_mesh_renderer.h"

namespace engine {

Bounds SkinnedMeshRenderer::ComputeBounds() const {
  Bounds local = localBounds;
  if (local.extents == Vector3() && sharedMesh) local = sharedMesh->bounds();
  return ToWorld(local, rootBone ? rootBone.get() : transform());
}

}  // namespace engine
