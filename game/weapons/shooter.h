#pragma once
// The character's gun controller: the weapons by gun id, the selected one, and the
// grenade counts kept for the save. Only the members the built systems use so far.

#include <cstdint>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "game/weapons/weapon.h"

namespace game {

class Shooter : public engine::Component {
 public:
  /// Gun id 17 walks slower.
  static constexpr int kHeavyGun = 17;

  /// Every weapon, indexed by gun id; gun 0 is the bare hands.
  std::vector<engine::Ref<Weapon>> Guns;
  engine::Ref<Weapon> CurrentGun;
  int32_t currGunId = 0;
  /// Grenade and dance-grenade counts (reserve plus the one in hand).
  int32_t totalGrenades = 6;
  int32_t totalBoogieNades = 6;

  /// Reads the stored grenade counts.
  void Start() override;
  /// The weapon of gun id `id`, or null outside the list.
  Weapon* Gun(int id) const;
  /// Selects a weapon by gun id without the lock test; an id outside the list is refused
  /// with a log line.
  void SwitchWeaponDirectly(int id);
  /// Keeps the count of a throwable being left (or saved while held).
  void StoreThrowableCount(Weapon& weapon);
};

}  // namespace game
