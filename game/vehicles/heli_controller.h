#pragma once
// Flies the player's helicopter. Only what the built systems use so far: the character's
// door trigger recognises a helicopter by this component on the door's parent.

#include "engine/core/component.h"

namespace game {

class HeliController : public engine::Component {};

}  // namespace game
