#pragma once
// The driver of a traffic or police car. Only the members the built systems use so far.

#include <cstdint>

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/core/transform.h"

namespace game {

class VehicleWaypoint;

class FollowAI : public engine::Component {
 public:
  /// The police officer model's neck; none in a traffic car.
  engine::Ref<engine::Transform> popoNeck;
  /// The waypoint the car drives to.
  engine::Ref<VehicleWaypoint> target;

  /// A shot at the officer driving a police car.
  void TakeDamagePolice(int32_t damage);
};

}  // namespace game
