#pragma once
// One point of a traffic lane: a chain of these leads the computer drivers through the
// city. Only the members the built systems use so far.

#include "engine/core/component.h"
#include "engine/core/ref.h"

namespace game {

class VehicleWaypoint : public engine::Component {
 public:
  /// The next point of the lane; none at its end.
  engine::Ref<VehicleWaypoint> nextPoint;
};

}  // namespace game
