#pragma once
// A switch or radio of the city the player can use. Only the zombie lever so far; the
// other switches log their use.

#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/core/ref.h"
#include "engine/math/vector3.h"

namespace game {

class Interactable : public engine::Component {
 public:
  /// Where the lever handle goes when thrown.
  static constexpr engine::Vector3 kLeverThrown{0.286f, -0.2f, -0.184f};

  /// The zombie-mode lever.
  bool zombieSwitch = false;
  /// The lever's handle.
  engine::Ref<engine::GameObject> thingToSwitch;

  /// Used by the interact button (at the zero point) or by a shot (at the hit point).
  void Interact(engine::Vector3 pos);
};

}  // namespace game
