#pragma once
// A plane's propeller: a blade that spins with the power up to half, a blurred disc above.

#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/core/ref.h"

namespace game {

class AviroControls;

class PlanePropeller : public engine::Component {
 public:
  /// Power at or below which the blade shows.
  static constexpr float kDiscFrom = 0.5f;
  /// Blade spin per unit of power (degrees per second, before the randomiser).
  static constexpr float kSpin = 8000.0f;

  /// The plane (among the parents, taken on the first frame).
  engine::Ref<AviroControls> planeMovement;
  /// Follows the throttle at 1 per second.
  float power = 0.0f;
  /// The slow blade and the blurred disc.
  engine::Ref<engine::GameObject> low, high;
  /// The blade's roll angle (degrees) and this propeller's spin factor (0.7..1.3).
  float lowrot = 0.0f;
  float randomizer = 1.0f;

  void Start() override;
  void Update() override;
};

}  // namespace game
