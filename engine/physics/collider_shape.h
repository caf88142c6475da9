#pragma once
// A collider's geometry in its own frame, without scale: what the physics world and the
// navigation builder turn into shapes and triangles.

#include <memory>
#include <vector>

#include "engine/math/vector2.h"
#include "engine/math/vector3.h"
#include "engine/physics/physics_enums.h"

namespace engine {

/// Vertex, triangle and UV lists shared by mesh colliders that use the same mesh.
struct CollisionMesh {
  std::vector<Vector3> vertices;
  /// Three vertex indices per triangle.
  std::vector<int> triangles;
  /// One per vertex, or empty.
  std::vector<Vector2> uv;
};

struct ColliderShape {
  enum class Kind { None, Box, Sphere, Capsule, ConvexMesh, TriangleMesh };
  Kind kind = Kind::None;
  Vector3 center;
  Vector3 size = Vector3::one();  // box: full size
  float radius = 0.5f;            // sphere, capsule
  float height = 2.0f;            // capsule: end to end, caps included
  CapsuleDirection direction = CapsuleDirection::Y;
  std::shared_ptr<const CollisionMesh> mesh;  // convex and triangle meshes
};

}  // namespace engine
