#pragma once
// One gun, melee weapon or throwable of the character: its magazine and reserve and the
// ammunition counter it writes. Only the members the built systems use so far.

#include <cstdint>

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/core/transform.h"
#include "game/weapons/weapon_type.h"

namespace game {

class Weapon : public engine::Component {
 public:
  WeaponType type = WeaponType::Pistol;
  /// Not selectable while set.
  bool IsLocked = false;
  /// The throwable shown in the hand.
  engine::Ref<engine::Transform> fakeGrenade;
  /// The rocket shown on the launcher while loaded.
  engine::Ref<engine::Transform> fakeRocket;
  /// Grenade fuse; below 2 marks the dance grenade.
  float explosionDelay = 2.0f;
  /// Random aim offset per shot; 0 marks a scoped gun (the zoom overlay while aiming).
  float spread = 0.0f;
  /// Throw strength; 11 to 15 a money grenade, 16 or more unlimited.
  int32_t throwPow = 10;
  int32_t loadedBullets = 0;
  int32_t magSize = 6;
  int32_t ammo = 100;
  /// Added by a shop purchase; 0 or less: the magazine is never used up.
  int32_t shopAmmo = 0;
  bool CanShoot = false;

  bool isThrowable() const { return type == WeaponType::Grenade; }
  bool isDanceGrenade() const { return explosionDelay < 2.0f; }

  /// Takes the stored grenade count (a throwable) and loads the magazine.
  void Start() override;
  /// Moves up to a magazine from the reserve into the gun.
  void LoadMagazine();
  /// Writes the display's ammunition counter.
  void UpdateBulletCounter() const;

  const engine::MethodTable& Methods() const override;
};

}  // namespace game
