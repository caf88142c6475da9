#pragma once
// A plane's wing-tip trails: wider the faster it flies.

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/render/trail_renderer.h"

namespace game {

class AviroControls;

class PlaneTrails : public engine::Component {
 public:
  engine::Ref<AviroControls> planeMovement;
  engine::Ref<engine::TrailRenderer> trail1, trail2;

  /// Both trails start as wide as speed / the plane's speed limit (0 without a limit).
  void Update() override;
};

}  // namespace game
