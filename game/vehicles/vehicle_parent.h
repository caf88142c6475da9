#pragma once
// The root of every wheeled vehicle. Only the members the built systems use so far.

#include "engine/core/component.h"

namespace game {

class VehicleParent : public engine::Component {
 public:
  /// Speed of the body in m/s.
  float velMag = 0.0f;
  /// This is the taxi of the taxi job.
  bool crazyTaxi = false;
};

}  // namespace game
