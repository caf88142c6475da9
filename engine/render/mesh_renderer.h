#pragma once
// Draws the mesh of the object's mesh filter.

#include "engine/render/renderer.h"

namespace engine {

class MeshRenderer : public Renderer {
 protected:
  /// The filter's mesh bounds in the world; a point without a mesh.
  Bounds ComputeBounds() const override;
};

}  // namespace engine
