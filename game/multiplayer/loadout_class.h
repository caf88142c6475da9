#pragma once
// The inventory slot a match weapon belongs to.

#include <cstdint>

namespace game {

enum class LoadoutClass : int32_t { melee = 0, primary = 1, secondary = 2, grenade = 3 };

}  // namespace game
