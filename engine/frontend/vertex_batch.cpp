/*
 * Gathers triangles in memory and streams them through one GL buffer. Triangle and Quad call Begin
 * to extend or open a run, then append their vertices; Draw uploads everything and issues one draw
 * call per run, in the order added. Draw keeps the contents, so the owner calls Clear before
 * building the next frame. The GL objects are made by the first Draw that has vertices.
 */
#include "engine/frontend/vertex_batch.h"

#include "engine/frontend/gl.h"

namespace engine {

namespace {

const void* Offset(size_t bytes) { return reinterpret_cast<const void*>(bytes); }

}  // namespace

VertexBatch::~VertexBatch() {
  if (vertexArray_ != 0) glDeleteVertexArrays(1, &vertexArray_);
  if (buffer_ != 0) glDeleteBuffers(1, &buffer_);
}

void VertexBatch::Clear() {
  vertices_.clear();
  runs_.clear();
  scissor_.reset();
}

// Must run before the vertices are appended, since a new run starts at the current size. Only the
// last run is compared, so textures A, B, A make three runs and keep their order.
void VertexBatch::Begin(unsigned texture, size_t count) {
  if (runs_.empty() || runs_.back().texture != texture || runs_.back().scissor != scissor_) {
    runs_.push_back({texture, scissor_, vertices_.size(), 0});
  }
  runs_.back().count += count;
}

void VertexBatch::Triangle(unsigned texture, const BatchVertex& a, const BatchVertex& b, const BatchVertex& c) {
  Begin(texture, 3);
  vertices_.insert(vertices_.end(), {a, b, c});
}

void VertexBatch::Quad(unsigned texture, const BatchVertex& a, const BatchVertex& b, const BatchVertex& c,
                       const BatchVertex& d) {
  Begin(texture, 6);
  vertices_.insert(vertices_.end(), {a, b, c, a, c, d});
}

void VertexBatch::Draw() {
  if (vertices_.empty()) return;
  if (vertexArray_ == 0) {
    glGenVertexArrays(1, &vertexArray_);
    glGenBuffers(1, &buffer_);
    glBindVertexArray(vertexArray_);
    glBindBuffer(GL_ARRAY_BUFFER, buffer_);
    constexpr GLsizei stride = sizeof(BatchVertex);
    glEnableVertexAttribArray(0);
    // The offsets follow BatchVertex: three floats of position, two of uv, four of colour. A
    // change to that struct must be repeated here.
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, Offset(0));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, stride, Offset(3 * sizeof(float)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, stride, Offset(5 * sizeof(float)));
  }
  glBindVertexArray(vertexArray_);
  glBindBuffer(GL_ARRAY_BUFFER, buffer_);
  // Doubling leaves room to grow: 600 vertices reserve 1200, and a later 1000 reuse that storage.
  if (vertices_.size() > capacity_) {
    capacity_ = vertices_.size() * 2;
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(capacity_ * sizeof(BatchVertex)), nullptr, GL_STREAM_DRAW);
  }
  glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(vertices_.size() * sizeof(BatchVertex)),
                  vertices_.data());
  glActiveTexture(GL_TEXTURE0);
  bool scissoring = false;
  for (const Run& run : runs_) {
    if (run.scissor) {
      if (!scissoring) glEnable(GL_SCISSOR_TEST);
      scissoring = true;
      glScissor(run.scissor->x, run.scissor->y, run.scissor->width, run.scissor->height);
    } else if (scissoring) {
      glDisable(GL_SCISSOR_TEST);
      scissoring = false;
    }
    glBindTexture(GL_TEXTURE_2D, run.texture);
    glDrawArrays(GL_TRIANGLES, static_cast<GLint>(run.first), static_cast<GLsizei>(run.count));
  }
  if (scissoring) glDisable(GL_SCISSOR_TEST);
  glBindVertexArray(0);
}

}  // namespace engine
