#pragma once
// A marker component on switchable vehicles; it does nothing of its own.

#include "engine/core/component.h"

namespace game {

class VehicleSwitcher : public engine::Component {};

}  // namespace game
