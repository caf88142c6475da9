#pragma once
// The city's hover car, parked by the other cars with its height slider and keys, and
// the stunt ramp on downtown's north-south road.

namespace game {

/// Parks the hover car, wires the height slider and builds the ramp.
void BuildCityHover();

}  // namespace game
