#pragma once
// Moves a switched-off traffic car's low-detail proxy along its driver's waypoints, and
// the switched-off car with it, so the car is further down its lane when it comes back.

#include "engine/core/component.h"
#include "engine/core/ref.h"

namespace game {

class FollowAI;

class VehicleLinearMovement : public engine::Component {
 public:
  /// The real car's driver.
  engine::Ref<FollowAI> ai;
  /// Logs each tick.
  bool asd = false;

  /// The car is still on when its proxy is made: the proxy waits.
  void Start() override;
  void OnEnable() override;
  void OnDisable() override;
  /// Every 0.033 s: one tick towards the driver's target.
  void Move();

  const engine::MethodTable& Methods() const override;
};

}  // namespace game
