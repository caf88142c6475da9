#pragma once
// Holds the mesh a mesh renderer on the same object draws.

#include "engine/core/component.h"
#include "engine/render/mesh.h"
#include "engine/render/mesh_slot.h"

namespace engine {

class MeshFilter : public Component {
 public:
  MeshFilter() = default;
  explicit MeshFilter(MeshPtr mesh) : sharedMesh(this, std::move(mesh)) {}

  MeshSlot sharedMesh{this, nullptr};
  /// This filter's own copy of the mesh, made on first use.
  MeshPtr mesh();

  /// The mesh changed, or the filter came or goes: the renderers on this object work
  /// their bounds out again.
  void NoteMeshChanged();

  void Awake() override { NoteMeshChanged(); }
  void OnDestroy() override { NoteMeshChanged(); }

 private:
  bool owned_ = false;
};

}  // namespace engine
