#pragma once
// A switch or radio of the city the player can use. Only the members the built systems
// use so far.

#include "engine/core/component.h"
#include "engine/math/vector3.h"

namespace game {

class Interactable : public engine::Component {
 public:
  /// Used by the interact button (at the zero point) or by a shot (at the hit point).
  void Interact(engine::Vector3 pos);
};

}  // namespace game
