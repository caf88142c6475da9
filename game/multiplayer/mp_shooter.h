#pragma once
// The match avatar's gun controller on the look camera: the weapons by gun id and the
// one held. Only what the avatar reads and sets so far.

#include <cstdint>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "game/multiplayer/mp_weapon.h"

namespace game {

class MPShooter : public engine::Component {
 public:
  /// Every weapon, indexed by gun id.
  std::vector<engine::Ref<MPWeapon>> Guns;
  engine::Ref<MPWeapon> CurrentGun;
  int32_t currGunId = 0;
  /// The fire button is held.
  bool IsShooting = false;
  /// The power-up is active.
  bool nani = false;

  /// The weapon of that id, or null outside the list.
  MPWeapon* Gun(int32_t id) const;
  /// Holds the weapon of that id, shows it and tells the others; an id outside the
  /// list is refused with a log line.
  void SwitchWeaponDirectly(int32_t id);
};

}  // namespace game
