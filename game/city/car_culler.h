#pragma once
// Keeps a car switched off while it is out of the player's view: follows the car's pose,
// and with `debug` switches the car on inside the view angle. The car comes back on when
// the culler goes.

#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/core/ref.h"
#include "engine/core/transform.h"

namespace game {

class CarCuller : public engine::Component {
 public:
  engine::Ref<engine::Transform> car;
  /// Shows the car inside the view angle and logs the angle.
  bool debug = false;
  /// Half-angle of the player's view, degrees.
  float visibilityAngle = 60.0f;

  void Start() override;
  void OnDestroy() override;
  /// Every 0.1 s: takes the car's pose (and shows it within the view with `debug`).
  void SetPos();

  const engine::MethodTable& Methods() const override;
};

}  // namespace game
