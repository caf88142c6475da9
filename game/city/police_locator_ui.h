#pragma once
// A police car's icon on the minimap.

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/core/transform.h"

namespace game {

class PoliceLocatorUI : public engine::Component {
 public:
  /// Minimap units per world metre.
  static constexpr float kMapScale = 1.285f;
  /// The icon follows only cars within this many metres of the player.
  static constexpr float kTrackDistance = 150.0f;

  /// The icon on the minimap.
  engine::Ref<engine::Transform> uiCar;

  void LateUpdate() override;
  /// The icon goes with its car.
  void OnDestroy() override;
};

}  // namespace game
