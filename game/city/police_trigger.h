#pragma once
// The melee volume of a hostile person: the player stepping in and out of it starts and
// stops the hitting. Only the volume itself so far; the hitting comes with hostile people.

#include "engine/core/component.h"

namespace game {

class PoliceTrigger : public engine::Component {};

}  // namespace game
