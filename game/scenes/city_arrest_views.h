#pragma once
// The views of the arrest: the character is hidden while it plays, so the arrest prop and
// the jail bring cameras (and ears) of their own.

#include "engine/core/game_object.h"

namespace game {

/// Gives the arrest prop and the jail a camera each, and the jail a prisoner behind its bars.
void BuildArrestViews(engine::GameObject& arrestProp, engine::GameObject& jail);

}  // namespace game
