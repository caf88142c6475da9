#pragma once
// Balance of two-wheeled vehicles. Only what the hand-off uses so far: the hand-off
// switches it on for the ride and off after.

#include "engine/core/component.h"

namespace game {

class VehicleBalance : public engine::Component {};

}  // namespace game
