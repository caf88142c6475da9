#pragma once
// A weapon of the match avatar's gun controller: its kind, slot and the factors the
// avatar applies while it is held.

#include <cstdint>

#include "engine/core/component.h"
#include "game/multiplayer/loadout_class.h"
#include "game/weapons/weapon_type.h"

namespace game {

class MPWeapon : public engine::Component {
 public:
  WeaponType type = WeaponType::Rifle;
  /// The inventory slot whose counter this weapon writes.
  LoadoutClass loadoutClass = LoadoutClass::primary;
  /// Walking-speed factor while held.
  float walkSpeedX = 1.0f;
  /// Zoom: aiming divides the look sensitivity by it.
  float scopeX = 2.0f;
  /// Shots per trigger pull; above 1 a pellet gun with the spread crosshair.
  int32_t raysPerBullet = 1;
  bool IsReloading = false;
};

}  // namespace game
