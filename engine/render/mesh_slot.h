#pragma once
// A mesh filter's mesh: reads like a shared mesh pointer, and tells the filter when a new
// mesh is put in, so the renderers on its object work their bounds out again.

#include <cstddef>
#include <utility>

#include "engine/render/mesh.h"

namespace engine {

class MeshFilter;

class MeshSlot {
 public:
  MeshSlot() = default;
  MeshSlot(MeshFilter* owner, MeshPtr mesh) : mesh_(std::move(mesh)), owner_(owner) {}
  /// A copy is a plain value: it tells nobody of its changes.
  MeshSlot(const MeshSlot& other) : mesh_(other.mesh_) {}
  MeshSlot& operator=(const MeshSlot& other) { return *this = other.mesh_; }
  MeshSlot& operator=(MeshPtr mesh);
  MeshSlot& operator=(std::nullptr_t) { return *this = MeshPtr(); }

  operator const MeshPtr&() const { return mesh_; }  // NOLINT: reads as the pointer it holds
  Mesh* get() const { return mesh_.get(); }
  Mesh* operator->() const { return mesh_.get(); }
  Mesh& operator*() const { return *mesh_; }
  explicit operator bool() const { return mesh_ != nullptr; }
  void reset() { *this = MeshPtr(); }

  friend bool operator==(const MeshSlot& a, const MeshSlot& b) { return a.mesh_ == b.mesh_; }
  friend bool operator==(const MeshSlot& a, const MeshPtr& b) { return a.mesh_ == b; }
  friend bool operator==(const MeshSlot& a, std::nullptr_t) { return a.mesh_ == nullptr; }

 private:
  MeshPtr mesh_;
  MeshFilter* owner_ = nullptr;
};

}  // namespace engine
