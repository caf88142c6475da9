#pragma once
// The root of every wheeled vehicle. Only the members the built systems use so far.

#include <cstdint>

#include "engine/core/component.h"

namespace game {

class VehicleParent : public engine::Component {
 public:
  /// Speed of the body in m/s.
  float velMag = 0.0f;
  /// This is the taxi of the taxi job.
  bool crazyTaxi = false;

  /// A shot or blast of `damage` on the body.
  void TakeDamage(int32_t damage);
};

}  // namespace game
