#pragma once
// One gun, melee weapon or throwable of the character, on its own first-person model
// under the look camera: its magazine and reserve, the ammunition counter it writes, its
// muzzle flash, shell, smoke and sounds, and the parts of an attack its animation times
// (the slap landing, the throw leaving the hand, the next throwable shown).

#include <cstdint>

#include "engine/anim/animator.h"
#include "engine/audio/audio_clip.h"
#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/core/ref.h"
#include "engine/core/transform.h"
#include "engine/physics/rigidbody.h"
#include "engine/render/particle_system.h"
#include "game/weapons/weapon_type.h"

namespace game {

class ManAI;

class Weapon : public engine::Component {
 public:
  /// `throwPow` from here on throws snowballs and the like that never run out.
  static constexpr int32_t kUnlimitedThrowPow = 16;
  /// `throwPow` from here to `kUnlimitedThrowPow` - 1 throws the player's money.
  static constexpr int32_t kMoneyThrowPow = 11;
  /// `extraLoadTime` above this marks a rotary gun, which winds down audibly.
  static constexpr float kRotaryExtraLoadTime = 15.0f;

  WeaponType type = WeaponType::Pistol;
  /// Not selectable while set (character skins, shop, trial).
  bool IsLocked = false;
  /// Ejected shell and muzzle smoke.
  engine::Ref<engine::ParticleSystem> shell, smoke;
  /// The muzzle-flash object.
  engine::Ref<engine::Transform> muzzle;
  /// The throwable shown in the hand; its parent's second child is the money bundle.
  engine::Ref<engine::Transform> fakeGrenade;
  /// The rocket shown on the launcher while loaded.
  engine::Ref<engine::Transform> fakeRocket;
  /// Spinning barrel of a rotary gun.
  engine::Ref<engine::Transform> rotator;
  /// Least time between shots; also the launcher's reload delay.
  float timeGap = 0.1f;
  /// Extra delay before the first shot after a rest.
  float extraLoadTime = 0.0f;
  /// Grenade fuse; below 2 marks the dance grenade.
  float explosionDelay = 2.0f;
  /// Degrees added to the look per shot.
  float recoil = 0.0f;
  /// Random aim offset per shot; 0 marks a scoped gun (the zoom overlay while aiming).
  float spread = 0.0f;
  int32_t gunDamage = 20;
  /// Push given with a hit.
  int32_t damageForce = 100;
  /// Hit-scan length in metres.
  int32_t range = 100;
  /// Throw strength; also the kind: 10 or less ordinary, 11 to 15 money, 16 or more unlimited.
  int32_t throwPow = 10;
  /// Shots in the magazine (a throwable: the one in the hand).
  int32_t loadedBullets = 0;
  int32_t magSize = 6;
  /// Reserve.
  int32_t ammo = 100;
  /// Added by a shop purchase; 0 or less: the magazine is never used up.
  int32_t shopAmmo = 0;
  /// May fire; cleared by a reload, set by loading.
  bool CanShoot = false;
  /// `extraLoadTime` as the scene set it.
  float iniExtraLoadTime = 0.0f;
  engine::AudioClipPtr bang, reload;
  /// The gun's icon on the display, shown and hidden with the gun.
  engine::Ref<engine::GameObject> icon;
  /// The model's animator (own object).
  engine::Ref<engine::Animator> anim;
  /// A pending bare-hands hit and its victim, applied when the swing lands.
  bool hitThisTime = false;
  engine::Ref<ManAI> man;
  engine::Ref<engine::Rigidbody> rb;

  bool isThrowable() const { return type == WeaponType::Grenade; }
  bool isDanceGrenade() const { return explosionDelay < 2.0f; }
  bool isMoneyGrenade() const { return throwPow >= kMoneyThrowPow && throwPow < kUnlimitedThrowPow; }

  void Awake() override;
  /// Takes the stored grenade count (a throwable) and loads the magazine.
  void Start() override;
  /// On selection: loads an empty magazine and shows or hides the hand throwable.
  void OnEnable() override;

  /// Moves up to a magazine from the reserve into the gun; rounds still loaded go back
  /// to the reserve first.
  void LoadMagazine();
  /// Starts a reload on an empty magazine (nothing without reserve).
  void Reload();
  /// Writes the display's ammunition counter.
  void UpdateBulletCounter() const;
  /// The animation, effects and use of one shot.
  void ShootGunFx();
  /// Records a bare-hands hit on a person, applied when the swing lands.
  void BulletHitTheMan(bool hit, ManAI* victim);
  /// Records a bare-hands hit on a ragdoll body.
  void BulletHitTheMan(bool hit, engine::Rigidbody* body);
  /// Back to the scene's first-shot delay; a rotary gun winds down.
  void ResetExtraTimer();

  // Called by the model's animation clips.
  /// The swing lands: applies the pending bare-hands hit.
  void PlayShot();
  void PlayReload();
  void DropShell();
  /// The throwable leaves the hand.
  void SpawnGrenade();
  /// Readies the next throwable in the hand.
  void ShowHandGrenade();
  void HideHandGrenade(bool hide);

  /// Scheduled by name 0.05 s after a flash.
  void ResetMuzzle();

  const engine::MethodTable& Methods() const override;

 private:
  /// Shows the money bundle beside the hand throwable (its parent's second child).
  void ShowMoneyBundle(bool show) const;
  void ShowHandThrowable(bool show) const;
};

}  // namespace game
