#pragma once
// A collider made from a triangle mesh: a convex hull of its vertices, or the exact
// triangles (static only) whose hits report triangle index and texture coordinate.

#include <memory>

#include "engine/physics/collider.h"

namespace engine {

class MeshCollider : public Collider {
 public:
  const std::shared_ptr<const CollisionMesh>& sharedMesh() const { return mesh_; }
  /// Takes the mesh; triangles that name a missing vertex are dropped with a log line.
  void SetSharedMesh(std::shared_ptr<const CollisionMesh> mesh);
  bool convex() const { return convex_; }
  /// Convex meshes can move with a body; exact triangle meshes only stay static (on a
  /// moving body they collide as their convex hull).
  void SetConvex(bool convex);

  ColliderShape Shape() const override;

 private:
  std::shared_ptr<const CollisionMesh> mesh_;
  bool convex_ = false;
};

}  // namespace engine
