#pragma once
// The kind of vehicle at hand, shared by the city's and the match's displays.

namespace game {

/// The kind of vehicle whose door the player stands at.
enum class VehicleType { Car = 0, Helicopter = 1, Plane = 2 };

}  // namespace game
