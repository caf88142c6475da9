#pragma once
// Beside the per-layer cull-distance component on a camera: on the first frame, the
// distance set of the game's quality level (1 low .. 4 Ultra); level 0 leaves the
// scene's distances alone.

#include "engine/core/component.h"
#include "game/core/custom_culling.h"

namespace game {

class QualityCulling : public engine::Component {
 public:
  /// First of the four layers the sets fill, `lowest`..`highest` in order.
  static constexpr int kFirstLayer = 14;

  CustomCulling low;
  CustomCulling medium;
  CustomCulling high;
  CustomCulling Ultra;

  void Start() override;

  /// Writes the set for `qualityLevel` into the cull-distance component on this object.
  void Apply(int qualityLevel);
};

}  // namespace game
