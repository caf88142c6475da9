#pragma once
// Holds the mesh a mesh renderer on the same object draws.

#include "engine/core/component.h"
#include "engine/render/mesh.h"

namespace engine {

class MeshFilter : public Component {
 public:
  MeshFilter() = default;
  explicit MeshFilter(MeshPtr mesh) : sharedMesh(std::move(mesh)) {}

  MeshPtr sharedMesh;
  /// This filter's own copy of the mesh, made on first use.
  MeshPtr mesh();

 private:
  bool owned_ = false;
};

}  // namespace engine
