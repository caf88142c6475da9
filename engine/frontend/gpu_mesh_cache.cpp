/*
 * Keeps a GPU copy of each mesh, keyed by the mesh's address. Get calls Upload when the mesh is
 * new or its arrays differ; Upload packs the vertices into one buffer and also wires in
 * instanceBuffer_, which the vertex arrays share. A draw therefore takes Get first, then
 * UploadInstances with its copies, then the draw call. A GL context must be current from
 * construction to destruction.
 */
#include "engine/frontend/gpu_mesh_cache.h"

#include <vector>

#include "engine/frontend/gl.h"
#include "engine/render/mesh.h"

namespace engine {

namespace {

// Position (3 floats), normal (3) and uv (2) are interleaved, so a vertex takes 32 bytes and its
// parts start at bytes 0, 12 and 24.
constexpr GLsizei kVertexStride = 8 * sizeof(float);

const void* Offset(size_t bytes) { return reinterpret_cast<const void*>(bytes); }

}  // namespace

GpuMeshCache::GpuMeshCache() { glGenBuffers(1, &instanceBuffer_); }

GpuMeshCache::~GpuMeshCache() {
  for (auto& [key, entry] : entries_) Free(entry.gpu);
  if (instanceBuffer_ != 0) glDeleteBuffers(1, &instanceBuffer_);
}

// Resetting the struct clears the ids and `valid`, so a second Free does nothing and Get returns
// null until an upload succeeds.
void GpuMeshCache::Free(GpuMesh& gpu) {
  if (gpu.vertexArray != 0) glDeleteVertexArrays(1, &gpu.vertexArray);
  if (gpu.vertices != 0) glDeleteBuffers(1, &gpu.vertices);
  if (gpu.indices != 0) glDeleteBuffers(1, &gpu.indices);
  gpu = GpuMesh{};
}

const GpuMesh* GpuMeshCache::Get(const std::shared_ptr<Mesh>& mesh) {
  if (!mesh) return nullptr;
  Entry& entry = entries_[mesh.get()];
  // A new mesh may reuse a freed one's address: the weak pointer tells them apart.
  const bool same = !entry.mesh.expired() && entry.mesh.lock() == mesh;
  const bool changed = !same || entry.vertexCount != mesh->vertices.size() ||
                       entry.triangleCount != mesh->triangles.size() ||
                       entry.vertexData != mesh->vertices.data() || entry.triangleData != mesh->triangles.data();
  if (changed) {
    entry.mesh = mesh;
    Upload(entry, *mesh);
  }
  // The pointer leads into a map node: it survives later insertions, but not the Collect that
  // erases the entry.
  return entry.gpu.valid ? &entry.gpu : nullptr;
}

void GpuMeshCache::Upload(Entry& entry, const Mesh& mesh) {
  // Recorded before validation, so a bad mesh is not validated again on every Get, only once its
  // arrays change.
  entry.vertexCount = mesh.vertices.size();
  entry.triangleCount = mesh.triangles.size();
  entry.vertexData = mesh.vertices.data();
  entry.triangleData = mesh.triangles.data();
  Free(entry.gpu);
  if (mesh.vertices.empty() || mesh.triangles.empty() || !mesh.Validate()) return;

  std::vector<float> data;
  data.reserve(mesh.vertices.size() * 8);
  const bool hasNormals = mesh.normals.size() == mesh.vertices.size();
  const bool hasUv = mesh.uv.size() == mesh.vertices.size();
  for (size_t i = 0; i < mesh.vertices.size(); ++i) {
    const Vector3& p = mesh.vertices[i];
    const Vector3 n = hasNormals ? mesh.normals[i] : Vector3::up();
    const Vector2 uv = hasUv ? mesh.uv[i] : Vector2();
    data.insert(data.end(), {p.x, p.y, p.z, n.x, n.y, n.z, uv.x, uv.y});
  }
  std::vector<GLuint> indices(mesh.triangles.begin(), mesh.triangles.end());

  GpuMesh& gpu = entry.gpu;
  glGenVertexArrays(1, &gpu.vertexArray);
  glBindVertexArray(gpu.vertexArray);
  glGenBuffers(1, &gpu.vertices);
  glBindBuffer(GL_ARRAY_BUFFER, gpu.vertices);
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(data.size() * sizeof(float)), data.data(), GL_STATIC_DRAW);
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, kVertexStride, Offset(0));
  glEnableVertexAttribArray(1);
  glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, kVertexStride, Offset(3 * sizeof(float)));
  glEnableVertexAttribArray(2);
  glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, kVertexStride, Offset(6 * sizeof(float)));
  glGenBuffers(1, &gpu.indices);
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, gpu.indices);
  glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(indices.size() * sizeof(GLuint)), indices.data(),
               GL_STATIC_DRAW);
  // Instance attributes: the model matrix's four columns, the colour, the uv transform.
  glBindBuffer(GL_ARRAY_BUFFER, instanceBuffer_);
  // MeshInstance is 24 floats, so the stride is 96 bytes, read as six vec4s at locations 3 to 8.
  // The colour (i = 4) starts at byte 64 and the uv transform (i = 5) at byte 80.
  constexpr GLsizei stride = sizeof(MeshInstance);
  for (GLuint i = 0; i < 6; ++i) {
    glEnableVertexAttribArray(3 + i);
    glVertexAttribPointer(3 + i, 4, GL_FLOAT, GL_FALSE, stride, Offset(i * 4 * sizeof(float)));
    glVertexAttribDivisor(3 + i, 1);
  }
  // The vertex array records the index buffer binding, so it is unbound before a later bind can
  // replace that buffer.
  glBindVertexArray(0);
  gpu.indexCount = static_cast<int>(indices.size());
  gpu.valid = true;
}

void GpuMeshCache::UploadInstances(const MeshInstance* instances, size_t count) {
  glBindBuffer(GL_ARRAY_BUFFER, instanceBuffer_);
  const size_t bytes = count * sizeof(MeshInstance);
  if (count > instanceCapacity_) {
    // Doubling leaves room to grow: 10 instances reserve 20, and the next reallocation comes at
    // 21. The buffer keeps its name, so existing vertex arrays still read from it.
    instanceCapacity_ = count * 2;
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(instanceCapacity_ * sizeof(MeshInstance)), nullptr,
                 GL_STREAM_DRAW);
  }
  glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(bytes), instances);
}

void GpuMeshCache::Collect() {
  for (auto it = entries_.begin(); it != entries_.end();) {
    if (it->second.mesh.expired()) {
      Free(it->second.gpu);
      it = entries_.erase(it);
    } else {
      ++it;
    }
  }
}

}  // namespace engine
