#pragma once
// Draws what the active cameras see: meshes with their materials (colour, texture, one
// directional light, ambient, fog), sprites, lines, trails and particle billboards, each
// camera clearing to its sky or background first. Needs a current GL context.

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/frontend/gl_program.h"
#include "engine/frontend/gpu_mesh_cache.h"
#include "engine/frontend/gpu_texture_cache.h"
#include "engine/frontend/vertex_batch.h"
#include "engine/math/math.h"

namespace engine {

class Camera;
class Engine;
class Material;
class ParticleSystem;
class RenderSettings;

class SceneRenderer {
 public:
  /// Counts of the last frame, for benchmarks and tests.
  struct Stats {
    int cameras = 0;
    int meshDraws = 0;     // draw calls for meshes
    int meshInstances = 0; // mesh renderers drawn
    int culled = 0;        // renderers a camera did not see
  };

  SceneRenderer();
  /// False when the shaders did not build (logged); nothing is drawn then.
  bool ok() const { return ok_; }

  /// Draws every active camera, in increasing depth, into the bound target.
  void Render(Engine& engine, const std::vector<ParticleSystem*>& particles);
  const Stats& stats() const { return stats_; }
  GpuTextureCache& textures() { return textures_; }
  /// Frees GPU copies of meshes and textures that are gone.
  void Collect();

  /// What a camera clears to: the sky (the skybox tint, else the sky colour), its
  /// background colour, or nothing (alpha 0 means "do not clear colour").
  static Color ClearColor(const Camera& camera, const RenderSettings& settings);
  /// The tint a material draws with: its "_Color" when the shader has one, else white.
  static Color Tint(const Material* material);
  /// Lit by the light unless its shader is an unlit, sprite, UI, particle or sky one.
  static bool IsLit(const Material* material);

 private:
  struct BatchKey {
    const GpuMesh* mesh;
    unsigned texture;
    bool lit;
    bool mirrored;
    bool operator==(const BatchKey& o) const {
      return mesh == o.mesh && texture == o.texture && lit == o.lit && mirrored == o.mirrored;
    }
  };
  struct Batch {
    BatchKey key;
    std::vector<MeshInstance> instances;
  };
  struct Transparent {
    BatchKey key;
    MeshInstance instance;
    float distance;
  };

  void DrawCamera(Camera& camera, const RenderSettings& settings, const std::vector<ParticleSystem*>& particles);
  void SetFrameUniforms(GlProgram& program, const Matrix4x4& viewProj, const Vector3& eye,
                        const RenderSettings& settings);
  void DrawBatch(const BatchKey& key, const MeshInstance* instances, size_t count);
  void AddMesh(const std::shared_ptr<Mesh>& mesh, const Material* material, const Matrix4x4& model,
               const Vector3& eye);

  bool ok_ = false;
  GlProgram meshProgram_;
  GlProgram colorProgram_;
  GpuMeshCache meshes_;
  GpuTextureCache textures_;
  VertexBatch dynamic_;
  std::vector<Batch> batches_;
  std::vector<Transparent> transparent_;
  Vector3 lightDirection_;
  Color lightColor_;
  Stats stats_;
};

}  // namespace engine
