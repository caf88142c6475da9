#pragma once
// Triangles built on the CPU each frame (UI, particles, lines, trails, sprites): position,
// uv and colour per vertex, split into runs that share a texture and a scissor box,
// drawn in order.

#include <cstddef>
#include <optional>
#include <vector>

#include "engine/math/color.h"
#include "engine/math/vector2.h"
#include "engine/math/vector3.h"

namespace engine {

/// Plain data: one vertex as the colour shader reads it.
struct BatchVertex {
  float x, y, z;
  float u, v;
  float r, g, b, a;
};

/// Plain data: a scissor box in framebuffer pixels, origin bottom left.
struct ScissorBox {
  int x = 0;
  int y = 0;
  int width = 0;
  int height = 0;
  friend bool operator==(const ScissorBox&, const ScissorBox&) = default;
};

class VertexBatch {
 public:
  VertexBatch() = default;
  ~VertexBatch();
  VertexBatch(const VertexBatch&) = delete;
  VertexBatch& operator=(const VertexBatch&) = delete;

  /// Empties the batch; triangles added next are not scissored.
  void Clear();
  /// Triangles added from now on are cut to `box` (none: not cut). Draw turns the scissor
  /// test on for such runs and off after them, so draw with it off when you use this.
  void SetScissor(std::optional<ScissorBox> box) { scissor_ = box; }
  /// One triangle with the given texture.
  void Triangle(unsigned texture, const BatchVertex& a, const BatchVertex& b, const BatchVertex& c);
  /// Corners in order around the quad (a-b-c, a-c-d).
  void Quad(unsigned texture, const BatchVertex& a, const BatchVertex& b, const BatchVertex& c,
            const BatchVertex& d);
  bool empty() const { return vertices_.empty(); }
  size_t vertexCount() const { return vertices_.size(); }
  const std::vector<BatchVertex>& vertices() const { return vertices_; }

  /// Uploads and draws every run with the bound program (texture unit 0).
  void Draw();

  static BatchVertex Vertex(const Vector3& p, Vector2 uv, const Color& c) {
    return {p.x, p.y, p.z, uv.x, uv.y, c.r, c.g, c.b, c.a};
  }

 private:
  struct Run {
    unsigned texture;
    std::optional<ScissorBox> scissor;
    size_t first;
    size_t count;
  };
  void Begin(unsigned texture, size_t count);

  std::vector<BatchVertex> vertices_;
  std::vector<Run> runs_;
  std::optional<ScissorBox> scissor_;
  unsigned vertexArray_ = 0;
  unsigned buffer_ = 0;
  size_t capacity_ = 0;
};

}  // namespace engine
