#pragma once
// A body part with variants: on its first frame its mesh becomes the variant the vehicle
// drew, so every part of one vehicle shows the same variant.

#include <vector>

#include "engine/core/component.h"
#include "engine/render/mesh.h"

namespace game {

class MeshRandomizer : public engine::Component {
 public:
  /// The variants, in the vehicle's variant order.
  std::vector<engine::MeshPtr> meshes;

  void Start() override;
  /// Editor tool: writes the variant count into the vehicle.
  void OnValidate();
};

}  // namespace game
