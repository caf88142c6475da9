#pragma once
// Draws a skinned mesh (no skinning here): its bounds follow the root bone, so people
// get visibility calls as they move.

#include "engine/core/ref.h"
#include "engine/core/transform.h"
#include "engine/render/bounds_source.h"
#include "engine/render/mesh.h"
#include "engine/render/renderer.h"

namespace engine {

class SkinnedMeshRenderer : public Renderer {
 public:
  BoundsSource<MeshPtr> sharedMesh{this};
  /// Bounds around the root bone (or this object); empty size: the mesh's bounds.
  BoundsSource<Bounds> localBounds{this};
  BoundsSource<Ref<Transform>> rootBone{this};
  bool updateWhenOffscreen = false;

 protected:
  Bounds ComputeBounds() const override;
  bool LocalBounds(Bounds& local, const Transform*& space) const override;
  /// Its bounds change with its own settings, and with its mesh's while it has no bounds of its own.
  bool BoundsFollowTransform(std::shared_ptr<const Mesh>& mesh) const override;
};

}  // namespace engine
