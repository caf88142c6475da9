/*
 * Takes a shared mesh, makes sure its triangle indices are usable and offers it to physics as a
 * convex or triangle shape. The caller's mesh is not altered: a damaged one is replaced by a
 * cleaned copy. Setters call ShapeChanged() after storing, since Shape() reads the fields.
 */
#include "engine/physics/mesh_collider.h"

#include "engine/core/log.h"

namespace engine {

void MeshCollider::SetSharedMesh(std::shared_ptr<const CollisionMesh> mesh) {
  if (mesh) {
    const int count = static_cast<int>(mesh->vertices.size());
    bool valid = mesh->triangles.size() % 3 == 0;
    for (int index : mesh->triangles) valid = valid && index >= 0 && index < count;
    if (!valid) {
      // Keep only whole triangles whose corners exist: scene data may be damaged.
      auto cleaned = std::make_shared<CollisionMesh>();
      // All vertices are copied, even unused ones, so the remaining indices still name the same
      // corners.
      cleaned->vertices = mesh->vertices;
      cleaned->uv = mesh->uv;
      // Leaves out an incomplete last triangle: 8 indices give rounds at 0 and 3 only.
      for (size_t t = 0; t + 2 < mesh->triangles.size(); t += 3) {
        const int a = mesh->triangles[t], b = mesh->triangles[t + 1], c = mesh->triangles[t + 2];
        if (a < 0 || b < 0 || c < 0 || a >= count || b >= count || c >= count) continue;
        cleaned->triangles.insert(cleaned->triangles.end(), {a, b, c});
      }
      Log::Warning("MeshCollider mesh has triangles with missing vertices; they are dropped");
      mesh = std::move(cleaned);
    }
  }
  mesh_ = std::move(mesh);
  ShapeChanged();
}

void MeshCollider::SetConvex(bool convex) {
  if (convex_ == convex) return;
  convex_ = convex;
  ShapeChanged();
}

ColliderShape MeshCollider::Shape() const {
  ColliderShape shape;
  // No mesh, or one without vertices, yields a default shape.
  if (!mesh_ || mesh_->vertices.empty()) return shape;
  shape.kind = convex_ ? ColliderShape::Kind::ConvexMesh : ColliderShape::Kind::TriangleMesh;
  shape.mesh = mesh_;
  return shape;
}

}  // namespace engine
