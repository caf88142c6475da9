#pragma once
// A hover point of the hover vehicle. Only the members the built systems use so far:
// its probe switch, its contact and its height.

#include "engine/core/component.h"
#include "game/vehicles/hover_contact.h"

namespace game {

class HoverWheel : public engine::Component {
 public:
  /// Probe for the ground this step (switched by the check groups).
  bool getContact = true;
  bool grounded = false;
  HoverContact contactPoint;
  /// Height of the point above the ground it holds.
  float hoverDistance = 0.0f;
};

}  // namespace game
