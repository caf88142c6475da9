#pragma once
// Flickers a propeller disc between two materials every 0.05 s.

#include <vector>

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/render/material.h"
#include "engine/render/renderer.h"

namespace game {

class PropellerAnimation : public engine::Component {
 public:
  /// Seconds between swaps.
  static constexpr float kPeriod = 0.05f;

  /// Which material is shown next (the second when true).
  bool yes = false;
  /// The renderer on this object (taken on the first frame).
  engine::Ref<engine::Renderer> rend;
  /// The two materials; with fewer nothing flickers.
  std::vector<engine::MaterialPtr> mats;

  void Start() override;
  /// Scheduled by name: the next material.
  void Animate();

  const engine::MethodTable& Methods() const override;
};

}  // namespace game
