#pragma once
// A creature that jumps at the player from a spooky trigger volume. Only the members
// the built systems use so far.

#include "engine/core/component.h"

namespace game {

class JumpScare : public engine::Component {
 public:
  /// The scare itself; scheduled by name by the character's trigger.
  void Scare();

  const engine::MethodTable& Methods() const override;
};

}  // namespace game
