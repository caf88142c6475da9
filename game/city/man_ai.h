#pragma once
// A person of the city: walker, police officer or gang member. Only the members the
// built systems use so far.

#include "engine/core/component.h"

namespace game {

class ManAI : public engine::Component {
 public:
  /// Turns this person's gang hostile (the player walked into the gang's area).
  void AlertGang();
};

}  // namespace game
