#pragma once
// A garage that remembers which car stands in it. Only the members the built systems
// use so far.

#include <cstdint>

#include "engine/core/component.h"

namespace game {

class Garage : public engine::Component {
 public:
  /// No car parked.
  static constexpr int32_t kEmpty = 399;

  int32_t garageId = 0;
  /// Index into the hub's garage cars, or kEmpty.
  int32_t parkedCar = kEmpty;

  /// Writes the parked car under the garage's key.
  void SaveParkedCar() const;
};

}  // namespace game
