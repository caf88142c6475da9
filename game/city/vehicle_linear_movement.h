#pragma once
// Moves a switched-off traffic car's low-detail proxy along its driver's waypoints. Only
// the members the built systems use so far.

#include "engine/core/component.h"
#include "engine/core/ref.h"

namespace game {

class FollowAI;

class VehicleLinearMovement : public engine::Component {
 public:
  /// The real car's driver.
  engine::Ref<FollowAI> ai;
};

}  // namespace game
