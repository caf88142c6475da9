#pragma once
// Meshes uploaded to the GPU, one vertex array per mesh, re-uploaded when the mesh's
// arrays change and dropped when the mesh goes. Every vertex array also reads the shared
// per-instance buffer, so one draw call draws many copies of a mesh.

#include <cstddef>
#include <memory>
#include <unordered_map>

namespace engine {

class Mesh;

/// Per-instance attributes, as the mesh shader reads them.
struct MeshInstance {
  float model[16];
  float color[4];
  float uvScaleOffset[4];
};

struct GpuMesh {
  unsigned vertexArray = 0;
  unsigned vertices = 0;
  unsigned indices = 0;
  int indexCount = 0;
  bool valid = false;  // false: the mesh failed validation and is not drawn
};

class GpuMeshCache {
 public:
  GpuMeshCache();
  ~GpuMeshCache();
  GpuMeshCache(const GpuMeshCache&) = delete;
  GpuMeshCache& operator=(const GpuMeshCache&) = delete;

  /// The uploaded mesh (uploaded now when new or changed); null for a null or bad mesh.
  const GpuMesh* Get(const std::shared_ptr<Mesh>& mesh);
  /// Uploads the instances for the next draw (into the shared instance buffer).
  void UploadInstances(const MeshInstance* instances, size_t count);
  /// Frees meshes that no longer exist.
  void Collect();
  size_t size() const { return entries_.size(); }

 private:
  struct Entry {
    std::weak_ptr<Mesh> mesh;
    GpuMesh gpu;
    size_t vertexCount = 0;
    size_t triangleCount = 0;
    const void* vertexData = nullptr;
    const void* triangleData = nullptr;
  };
  void Upload(Entry& entry, const Mesh& mesh);
  static void Free(GpuMesh& gpu);

  unsigned instanceBuffer_ = 0;
  size_t instanceCapacity_ = 0;
  std::unordered_map<const Mesh*, Entry> entries_;
};

}  // namespace engine
