/*
 * Takes a skinned mesh's bounds from its own box or its mesh, placed under the root bone or else
 * this object.
 */
#include "engine/render/skinned_mesh_renderer.h"

namespace engine {

Bounds SkinnedMeshRenderer::ComputeBounds() const {
  Bounds local;
  const Transform* space = nullptr;
  LocalBounds(local, space);
  return ToWorld(local, space);
}

bool SkinnedMeshRenderer::LocalBounds(Bounds& local, const Transform*& space) const {
  local = localBounds;
  // Zero extents count as unset; without a mesh, the box stays a point at its own centre.
  if (local.extents == Vector3() && sharedMesh) local = sharedMesh->bounds();
  space = rootBone ? rootBone.get() : transform();
  return true;
}

bool SkinnedMeshRenderer::BoundsFollowTransform(std::shared_ptr<const Mesh>& mesh) const {
  const Bounds& own = localBounds;
  // The mesh is reported only while the bounds come from it.
  mesh = own.extents == Vector3() ? sharedMesh.value() : nullptr;
  return true;
}

}  // namespace engine
