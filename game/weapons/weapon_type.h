#pragma once
// The kinds of weapon, shared by the city and the match.

#include <cstdint>

namespace game {

enum class WeaponType : int32_t { Rifle = 0, ShotGun = 1, Hand = 2, Pistol = 3, Grenade = 4, launcher = 5 };

}  // namespace game
