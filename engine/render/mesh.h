#pragma once
// Triangle geometry: vertices, triangles, uvs, normals and bounds, with the built-in
// primitives (cube, sphere, capsule, cylinder, plane, quad) in the usual sizes.

#include <cstddef>
#include <cstdint>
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

  /// Whose bounds changed while a renderer was drawing it: the visibility pass checks
  /// such a mesh's version every frame instead of waiting for a notice.
  bool changesWhileDrawn() const { return drawn_.changing; }
  /// Marks the mesh as read by the visibility pass (from then on a change of its
  /// bounds makes it a changing mesh).
  void MarkDrawn() const { drawn_.drawn = true; }
  /// A number no other mesh of this run takes (a copy takes a new one).
  uint64_t serial() const { return drawn_.serial; }
  /// Grows with every change of the bounds.
  uint64_t boundsVersion() const { return drawn_.version; }
  /// The serials of the drawn meshes that began to change, in order, from the `from`-th
  /// on; returns how many there have been so far.
  static size_t BeganChanging(size_t from, std::vector<uint64_t>& serials);
  /// False (logged) when an index is out of range or the count is not a multiple of 3.
  bool Validate() const;

  /// Cube 1 m; sphere diameter 1 m; capsule and cylinder 2 m tall, 1 m wide; plane
  /// 10 x 10 m facing up; quad 1 x 1 m facing -z.
  static std::shared_ptr<Mesh> CreatePrimitive(PrimitiveType type);

 private:
  // A copy is a mesh nobody draws yet; assigning over a drawn mesh is a change to it.
  struct DrawnState {
    DrawnState() : serial(NextSerial()) {}
    DrawnState(const DrawnState&) : serial(NextSerial()) {}
    DrawnState& operator=(const DrawnState&) {
      NoteChange();
      return *this;
    }
    void NoteChange();
    static uint64_t NextSerial();
    uint64_t serial;
    uint64_t version = 0;
    mutable bool drawn = false;
    bool changing = false;
  };

  Bounds bounds_;
  DrawnState drawn_;
};

using MeshPtr = std::shared_ptr<Mesh>;

}  // namespace engine
