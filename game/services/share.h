#pragma once
// A share button's placeholder component; it does nothing.

#include "engine/core/component.h"

namespace game {

class Share : public engine::Component {};

}  // namespace game
