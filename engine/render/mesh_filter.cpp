#include "engine/render/mesh_filter.h"

namespace engine {

MeshPtr MeshFilter::mesh() {
  if (!sharedMesh) return nullptr;
  if (!owned_) {
    sharedMesh = std::make_shared<Mesh>(*sharedMesh);
    owned_ = true;
  }
  return sharedMesh;
}

}  // namespace engine
