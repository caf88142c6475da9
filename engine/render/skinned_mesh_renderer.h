#pragma once
// Draws a skinned mesh (no skinning here): its bounds follow the root bone, so people
// get visibility calls as they move.

#include "engine/core/ref.h"
#include "engine/core/transform.h"
#include "engine/render/mesh.h"
#include "engine/render/renderer.h"

namespace engine {

class SkinnedMeshRenderer : public Renderer {
 public:
  MeshPtr sharedMesh;
  /// Bounds around the root bone (or this object); empty size: the mesh's bounds.
  Bounds localBounds;
  Ref<Transform> rootBone;
  bool updateWhenOffscreen = false;

 protected:
  Bounds ComputeBounds() const override;
  bool LocalBounds(Bounds& local, const Transform*& space) const override;
};

}  // namespace engine
