#pragma once
// Draws the mesh of the object's mesh filter.

#include "engine/core/ref.h"
#include "engine/render/mesh_filter.h"
#include "engine/render/renderer.h"

namespace engine {

class MeshRenderer : public Renderer {
 protected:
  /// The filter's mesh bounds in the world; a point without a mesh.
  Bounds ComputeBounds() const override;
  bool LocalBounds(Bounds& local, const Transform*& space) const override;
  bool BoundsFollowTransform(std::shared_ptr<const Mesh>& mesh) const override;

 private:
  const MeshFilter* Filter() const;
  mutable Ref<MeshFilter> filter_;  // found once; looked up again when it goes
};

}  // namespace engine
