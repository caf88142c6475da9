#pragma once
// Triangle geometry: vertices, triangles, uvs, normals and bounds, with the built-in
// primitives (cube, sphere, capsule, cylinder, plane, quad) in the usual sizes.

#include <memory>
#include <string>
#include <vector>

#include "engine/math/math.h"

namespace engine {

enum class PrimitiveType { Sphere, Capsule, Cylinder, Cube, Plane, Quad };

class Mesh {
 public:
  std::string name;
  std::vector<Vector3> vertices;
  /// Three vertex indices per triangle, clockwise seen from the front.
  std::vector<int> triangles;
  std::vector<Vector2> uv;
  std::vector<Vector3> normals;

  /// Local bounds, as of the last RecalculateBounds.
  const Bounds& bounds() const { return bounds_; }
  void RecalculateBounds();

  /// Whose bounds changed while a renderer was drawing it: the visibility pass works
  /// such a mesh's renderers out every frame instead of waiting for a notice.
  bool changesWhileDrawn() const { return drawn_.changing; }
  /// Marks the mesh as read by the visibility pass (from then on a change of its
  /// bounds makes it a changing mesh).
  void MarkDrawn() const { drawn_.drawn = true; }
  /// Grows each time a drawn mesh first changes: the visibility pass then looks again
  /// at which of its renderers draw a changing mesh.
  static uint64_t changingCount();
  /// False (logged) when an index is out of range or the count is not a multiple of 3.
  bool Validate() const;

  /// Cube 1 m; sphere diameter 1 m; capsule and cylinder 2 m tall, 1 m wide; plane
  /// 10 x 10 m facing up; quad 1 x 1 m facing -z.
  static std::shared_ptr<Mesh> CreatePrimitive(PrimitiveType type);

 private:
  // A copy is a mesh nobody draws yet; assigning over a drawn mesh is a change to it.
  struct DrawnState {
    DrawnState() = default;
    DrawnState(const DrawnState&) {}
    DrawnState& operator=(const DrawnState&) {
      NoteChange();
      return *this;
    }
    void NoteChange();
    mutable bool drawn = false;
    bool changing = false;
  };

  Bounds bounds_;
  DrawnState drawn_;
};

using MeshPtr = std::shared_ptr<Mesh>;

}  // namespace engine
