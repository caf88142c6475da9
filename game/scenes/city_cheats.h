#pragma once
// Vehicle variants of the city: a built vehicle in another body colour, registered under
// a name of its own, for the garage list, the car orders and the coin shop.

#include <string>

#include "engine/math/color.h"

namespace game::city_cheats {

/// Registers `name` as template `base` painted `paint`, its garage index `garageId`
/// (-1 leaves the base's). Nothing when `base` is not a template when it is built.
void RegisterVariant(const std::string& name, const std::string& base, engine::Color paint, int garageId);

}  // namespace game::city_cheats
