#pragma once
// Scene-building helpers for a list of points and a costume: reverses the points' order,
// and dresses the first child's skinned model in a random material.

#include <vector>

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/core/transform.h"
#include "engine/render/material.h"
#include "engine/render/skinned_mesh_renderer.h"

namespace game {

class FlipList : public engine::Component {
 public:
  std::vector<engine::Ref<engine::Transform>> list;
  /// Materials the costume picks from.
  std::vector<engine::MaterialPtr> timothyClothes;
  /// The first child's skinned model, taken by `SetSkin`.
  engine::Ref<engine::SkinnedMeshRenderer> smr;
  /// The material last picked.
  engine::MaterialPtr mat0;

  /// The last entry takes the first one's local position, and so on.
  void Flip();
  /// A uniformly random material of `timothyClothes` becomes the model's first; its name is logged.
  void SetSkin();
};

}  // namespace game
