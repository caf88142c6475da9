#pragma once
// One ray-cast wheel of a vehicle. Only the members the built systems use so far.

#include "engine/core/component.h"

namespace game {

class Wheel : public engine::Component {
 public:
  /// A shot tyre starts losing air.
  void Deflate();
};

}  // namespace game
