/*
 * Builds one mesh out of the child meshes in a single pass, moving every part into this object's
 * space and hiding it once copied. The result replaces the mesh on the object's own filter and is
 * drawn with a single set of materials.
 */
#include "game/core/mesh_combine_tester.h"

#include <limits>
#include <memory>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/render/mesh.h"
#include "engine/render/mesh_filter.h"
#include "engine/render/mesh_renderer.h"

namespace game {

void MeshCombineTester::CombineMeshes() {
  engine::GameObject* self = gameObject();
  auto combined = std::make_shared<engine::Mesh>();
  combined->name = self->name + " (Combined)";
  std::vector<engine::MaterialPtr> materials;
  // Into this object's space, so the merged mesh draws where its parts stood.
  const engine::Matrix4x4 toSelf = self->transform()->worldToLocalMatrix();
  for (engine::MeshFilter* filter : self->GetComponentsInChildren<engine::MeshFilter>()) {
    // An object's own mesh is the place for the result, not a part of it.
    if (filter->gameObject() == self) continue;
    const engine::Mesh* mesh = filter->sharedMesh.get();
    if (mesh == nullptr || !mesh->Validate()) continue;
    // Indices count from the start of their own mesh, so they are shifted by the vertices already
    // merged: after a first mesh of 24, index 0 becomes 24.
    const size_t base = combined->vertices.size();
    if (base + mesh->vertices.size() > static_cast<size_t>(std::numeric_limits<int>::max())) {
      engine::Log::Warning("MeshCombineTester: " + self->name + " has too many vertices to combine");
      // Parts not yet reached stay visible with their own meshes.
      break;
    }
    const engine::Matrix4x4 world = toSelf * filter->transform()->localToWorldMatrix();
    for (const engine::Vector3& v : mesh->vertices) combined->vertices.push_back(world.MultiplyPoint3x4(v));
    // Normals are directions, so they take no translation, and scaling can change their length.
    for (const engine::Vector3& n : mesh->normals) combined->normals.push_back(world.MultiplyVector(n).normalized());
    for (const engine::Vector2& uv : mesh->uv) combined->uv.push_back(uv);
    for (int index : mesh->triangles) combined->triangles.push_back(index + static_cast<int>(base));
    // The first part with a renderer supplies the materials for the whole.
    if (materials.empty()) {
      if (const auto* look = filter->gameObject()->GetComponent<engine::MeshRenderer>()) materials = look->sharedMaterials();
    }
    filter->gameObject()->SetActive(false);
  }
  // Normals and texture points only when every mesh had them.
  if (combined->normals.size() != combined->vertices.size()) combined->normals.clear();
  if (combined->uv.size() != combined->vertices.size()) combined->uv.clear();
  combined->RecalculateBounds();
  auto* filter = self->GetComponent<engine::MeshFilter>();
  if (filter == nullptr) filter = self->AddComponent<engine::MeshFilter>();
  filter->sharedMesh = combined;
  // A renderer already present keeps its own materials.
  if (self->GetComponent<engine::MeshRenderer>() == nullptr && !materials.empty()) {
    self->AddComponent<engine::MeshRenderer>()->SetSharedMaterials(materials);
  }
  self->SetActive(true);
}

}  // namespace game
