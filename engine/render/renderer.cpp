/*
 * Keeps a renderer's place in the visibility pass in step with its life, hands out shared or own
 * materials, and turns local bounds into world bounds. Awake registers with the current render
 * system; later enable, disable and destroy calls go through the kept system_ pointer. materials_
 * and owned_ run side by side, one flag per slot, so a change to one must reach the other.
 * bounds() asks the subclass for local bounds and reuses its cached world box while they and their
 * transform stay the same.
 */
#include "engine/render/renderer.h"

#include <cmath>

#include "engine/core/game_object.h"
#include "engine/render/bounds_source.h"
#include "engine/render/render_system.h"

namespace engine {

void Renderer::Awake() {
  RenderSystem::Current().Register(*this);
  OnRendererAwake();
}

void Renderer::OnEnable() {
  if (system_ != nullptr) system_->NoteChanged(*this);
}

void Renderer::OnDisable() {
  if (system_ != nullptr) system_->NoteChanged(*this);
}

void Renderer::OnDestroy() {
  if (system_ != nullptr) system_->Unregister(*this);
}

void Renderer::NoteBoundsSourceChanged() {
  if (system_ != nullptr) system_->NoteChanged(*this);
}

void NoteBoundsSourceChanged(Renderer& owner) { owner.NoteBoundsSourceChanged(); }

void Renderer::SetSharedMaterial(MaterialPtr m) {
  if (materials_.empty()) {
    materials_.push_back(std::move(m));
    owned_.push_back(false);
  } else {
    materials_[0] = std::move(m);
    owned_[0] = false;
  }
}

void Renderer::SetSharedMaterials(std::vector<MaterialPtr> m) {
  materials_ = std::move(m);
  owned_.assign(materials_.size(), false);
}

MaterialPtr Renderer::Instance(size_t index) {
  if (index >= materials_.size() || !materials_[index]) return nullptr;
  // Only the first access copies; later ones return the same object, and renderers sharing the
  // original keep it unchanged.
  if (!owned_[index]) {
    auto copy = std::make_shared<Material>(*materials_[index]);
    copy->name = materials_[index]->name + " (Instance)";
    materials_[index] = std::move(copy);
    owned_[index] = true;
  }
  return materials_[index];
}

MaterialPtr Renderer::material() { return Instance(0); }

std::vector<MaterialPtr> Renderer::materials() {
  for (size_t i = 0; i < materials_.size(); ++i) Instance(i);
  return materials_;
}

void Renderer::SetMaterial(MaterialPtr m) {
  SetSharedMaterial(std::move(m));
  // Must follow SetSharedMaterial, which fills slot 0 even in an empty list but marks it shared;
  // left so, material() would copy it again.
  owned_[0] = true;
}

namespace {

// Exact on purpose: any change of the local bounds must reach the world bounds.
bool Same(const Bounds& a, const Bounds& b) {
  return a.center.x == b.center.x && a.center.y == b.center.y && a.center.z == b.center.z &&
         a.extents.x == b.extents.x && a.extents.y == b.extents.y && a.extents.z == b.extents.z;
}

}  // namespace

Bounds Renderer::bounds() const {
  Bounds local;
  const Transform* space = nullptr;
  if (!LocalBounds(local, space)) return ComputeBounds();
  if (space == nullptr) space = transform();
  BoundsCache& c = boundsCache_;
  // LocalBounds is asked on every call, so a changed local box misses the cache even when the
  // transform stood still.
  if (c.space == space && c.stamp == space->changeStamp() && Same(c.local, local)) return c.world;
  c.space = space;
  c.stamp = space->changeStamp();
  c.local = local;
  c.world = ToWorld(local, space);
  return c.world;
}

Bounds Renderer::ComputeBounds() const { return Bounds(transform()->position(), Vector3()); }

Bounds Renderer::ToWorld(const Bounds& local, const Transform* space) const {
  return WorldBounds(local, space != nullptr ? *space : *transform());
}

Bounds Renderer::WorldBounds(const Bounds& local, const Transform& space) {
  const Matrix4x4& m = space.localToWorldMatrix();
  const Vector3 center = m.MultiplyPoint3x4(local.center);
  Vector3 extents;
  // Each world axis gathers the absolute contributions of the local extents (the
  // elements read in place: this runs for every renderer that moved, each frame).
  const auto axis = [&m, &local](int row) {
    // A quarter turn about z takes extents (1, 2, 3) to (2, 1, 3); without the absolute values,
    // negative elements would shrink the box.
    return std::fabs(m(row, 0)) * local.extents.x + std::fabs(m(row, 1)) * local.extents.y +
           std::fabs(m(row, 2)) * local.extents.z;
  };
  extents.x = axis(0);
  extents.y = axis(1);
  extents.z = axis(2);
  Bounds b;
  b.center = center;
  b.extents = extents;
  return b;
}

}  // namespace engine
