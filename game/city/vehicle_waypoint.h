#pragma once
// One point of a traffic lane: a chain of these (each with its next point, the chains
// loop) leads the computer drivers through the city.

#include "engine/core/component.h"
#include "engine/core/ref.h"

namespace game {

class VehicleWaypoint : public engine::Component {
 public:
  /// The next point of the lane.
  engine::Ref<VehicleWaypoint> nextPoint;
  /// Metres within which a car has reached this point.
  float radius = 10.0f;
  /// Speed factor of the stretch after this point.
  float speed = 1.0f;

  /// Editor tool: drops the point onto the ground below it and logs what it landed on.
  void Move2Ground();
};

}  // namespace game
