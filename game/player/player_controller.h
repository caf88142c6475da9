#pragma once
// The single-player character. Only what the built systems use so far: the character
// is the component's object, and its position is where distances are measured from.

#include "engine/core/component.h"

namespace game {

class PlayerController : public engine::Component {};

}  // namespace game
