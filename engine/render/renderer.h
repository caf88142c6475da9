#pragma once
// Base of everything drawn: enabled flag, world bounds, materials (shared, or a copy of
// its own on first access to material()), shadow flags, and whether a camera saw it in
// the last visibility pass.

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/transform.h"
#include "engine/math/bounds.h"
#include "engine/render/material.h"

namespace engine {

class Mesh;
class RenderSystem;

class Renderer : public Component {
 public:
  /// World-space bounds as of now; kept between calls until the local bounds or the
  /// transform they sit in change.
  Bounds bounds() const;
  /// Seen by an enabled camera in the last visibility pass.
  bool isVisible() const { return visible_; }

  bool castShadows = true;
  bool receiveShadows = true;
  int sortingOrder = 0;

  MaterialPtr sharedMaterial() const { return materials_.empty() ? nullptr : materials_[0]; }
  void SetSharedMaterial(MaterialPtr material);
  const std::vector<MaterialPtr>& sharedMaterials() const { return materials_; }
  void SetSharedMaterials(std::vector<MaterialPtr> materials);
  /// This renderer's own copy of its first material, made on first use ("<name> (Instance)").
  MaterialPtr material();
  /// Own copies of every material.
  std::vector<MaterialPtr> materials();
  /// Makes `material` this renderer's own first material.
  void SetMaterial(MaterialPtr material);

  /// Something its bounds come from changed: the visibility pass works them out again.
  void NoteBoundsSourceChanged();

  void Awake() final;
  // The visibility pass hears of these: a renderer's entry there follows its activity and
  // leaves with it.
  void OnEnable() final;
  void OnDisable() final;
  void OnDestroy() final;

 protected:
  /// Subclasses work out their world bounds; the default is a point at the object.
  virtual Bounds ComputeBounds() const;
  /// Renderers whose world bounds are local bounds under one transform give both here,
  /// so bounds() can keep its result; false: ComputeBounds is asked every time.
  virtual bool LocalBounds(Bounds& /*local*/, const Transform*& /*space*/) const { return false; }
  /// True for renderers whose bounds change only when their own transform moves, their
  /// object changes layer, or they tell the render system (NoteBoundsSourceChanged,
  /// RenderSystem::NoteBoundsChanged), apart from `mesh` (null for none), whose changes the
  /// render system watches itself.
  /// The visibility pass keeps such bounds and works the others out every frame.
  virtual bool BoundsFollowTransform(std::shared_ptr<const Mesh>& /*mesh*/) const { return false; }
  /// Called from Awake for subclasses that need set-up.
  virtual void OnRendererAwake() {}
  /// The world bounds of local bounds under `space` (this object's transform when null).
  Bounds ToWorld(const Bounds& local, const Transform* space = nullptr) const;

 private:
  friend class RenderSystem;
  MaterialPtr Instance(size_t index);
  /// Local bounds under `space` in the world, as ToWorld works them out.
  static Bounds WorldBounds(const Bounds& local, const Transform& space);

  std::vector<MaterialPtr> materials_;
  std::vector<bool> owned_;  // per slot: already this renderer's copy
  bool visible_ = false;
  RenderSystem* system_ = nullptr;  // the system it is registered with, until destroyed
  uint32_t renderId_ = 0;           // its number there
  // The last world bounds from LocalBounds and what they were worked out from.
  struct BoundsCache {
    const Transform* space = nullptr;
    uint64_t stamp = 0;
    Bounds local;
    Bounds world;
  };
  mutable BoundsCache boundsCache_;
};

}  // namespace engine
