#pragma once
// A weapon of the match avatar's gun controller, on its own first-person model: its
// magazine and reserve, the counter it writes on the inventory bar, its effects, the
// damage a hit does over distance, and the parts of an attack its animation times (the
// reload ending, the throwable leaving the hand).

#include <cstdint>
#include <vector>

#include "engine/anim/animator.h"
#include "engine/audio/audio_clip.h"
#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/core/transform.h"
#include "engine/math/animation_curve.h"
#include "engine/math/vector3.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/particle_system.h"
#include "game/multiplayer/loadout_class.h"
#include "game/weapons/weapon_type.h"

namespace game {

class MPWeapon : public engine::Component {
 public:
  /// Hands and melee weapons never run out: this many shots are loaded.
  static constexpr int32_t kHandShots = 1000;
  /// `throwPow` above this throws the player's money.
  static constexpr int32_t kMoneyThrowPow = 10;

  WeaponType type = WeaponType::Rifle;
  /// The inventory slot whose counter this weapon writes.
  LoadoutClass loadoutClass = LoadoutClass::primary;
  /// Skipped by the shooter's cycling.
  bool IsLocked = false;
  engine::Ref<engine::ParticleSystem> muzzle, shell, smoke;
  /// Tracer aimed at the hit point, one particle a shot.
  engine::Ref<engine::ParticleSystem> bulletTrail;
  /// Origin of the shot ray while aiming (optional).
  engine::Ref<engine::Transform> scopePoint;
  /// The throwable in the hand; for melee weapons the point the blow searches around.
  engine::Ref<engine::Transform> fakeGrenade;
  /// The rocket on the launcher while loaded.
  engine::Ref<engine::Transform> fakeRocket;
  /// Spinning barrel of the rotary gun.
  engine::Ref<engine::Transform> rotator;
  float timeGap = 0.1f;
  /// Walking-speed factor while held.
  float walkSpeedX = 1.0f;
  /// Spin-up before the first shot after a rest.
  float extraLoadTime = 0.0f;
  /// Fuse of a throwable; below 2 the dance grenade.
  float explosionDelay = 2.0f;
  float recoil = 0.0f;
  /// Largest random aim offset per shot.
  float spread = 0.0f;
  int32_t gunDamage = 20;
  int32_t minDamage = 10;
  int32_t damageForce = 100;
  /// Reach in metres, times the map's gun-distance factor from the first frame.
  int32_t range = 100;
  int32_t throwPow = 10;
  /// Shots per trigger pull; above 1 a pellet gun with the spread crosshair.
  int32_t raysPerBullet = 1;
  /// Share of `range` with full damage.
  float fullDamageRangePercentage = 0.3f;
  /// Zoom: aiming divides the look sensitivity by it.
  float scopeX = 2.0f;
  int32_t loadedBullets = 0;
  int32_t magSize = 6;
  int32_t ammo = 100;
  /// 0 or less: the magazine is never used up.
  int32_t shopAmmo = 0;
  bool CanShoot = false;
  bool IsReloading = false;
  float iniExtraLoadTime = 0.0f;
  engine::AudioClipPtr drawSound, bang, reload, bulletPump, shellSound, eventSound;
  engine::Ref<engine::Animator> anim;
  /// Spread timer (0..1) to the share of `spread` used.
  engine::AnimationCurve spreadCurve = engine::AnimationCurve::Linear(0.0f, 0.0f, 1.0f, 1.0f);
  /// Reserve restored at each respawn.
  int32_t ammo_at_start = 100;
  /// Parts put back to their rest pose whenever the weapon is drawn.
  std::vector<engine::Ref<engine::Transform>> objectsToReset;
  /// Local positions and Euler angles of `objectsToReset` at rest.
  std::vector<engine::Vector3> otrLPositions, otrLRotations;
  /// The arm meshes shown with the model, dressed in the local avatar's skin.
  std::vector<engine::Ref<engine::MeshRenderer>> GunArms;
  /// Minutes a rental of this weapon lasts (the menu's gun-rental video).
  float unlockTime = 1.0f;

  bool isMoneyThrow() const { return throwPow > kMoneyThrowPow; }

  void Awake() override;
  void Start() override;
  void OnEnable() override;
  void OnDisable() override;

  /// Reserve back to its start, nothing reloading, a fresh magazine.
  void ResetAmmo();
  /// Fills the magazine from the reserve; shots still loaded go back first.
  void LoadMagazine();
  /// Starts a reload (the animation's `LoadMagazine` ends it).
  void Reload();
  void ResetExtraTimer();
  /// Writes this weapon's counter on the inventory bar.
  void UpdateBulletCounter() const;
  /// The counter's text: "loaded/reserve", one number for grenades, empty for melee.
  std::string BulletCounterText() const;
  /// Animation, flash, tracer and the use of one shot.
  void ShootGunFx(const engine::Vector3& hitPos);
  /// Damage of a hit at `pos`: full to `fullDamageRangePercentage` of the range, then
  /// falling linearly to `minDamage` at the range and on below it.
  int32_t GetDamageOverDistance(const engine::Vector3& pos) const;
  /// The same for a distance.
  int32_t DamageAt(float distance) const;

  // Called by the model's animation clips.
  void PlayReload();
  void DropShell();
  void PlayShellSound();
  void PlayBulletPump();
  void PlayShot() {}
  void EnableAnimator() {}
  /// The throwable leaves the hand.
  void SpawnGrenade();
  void ShowHandGrenade();
  void HideHandGrenade(bool hide);

  const engine::MethodTable& Methods() const override;

 private:
  void CaptureRestPose();
  /// Gives the arm meshes the local avatar's skin texture (none before its looks exist).
  void DressArms();
  void ShowThrowable(bool show) const;
  void ShowMoneyBundle(bool show) const;
  void HideHandGrenadeNow() { HideHandGrenade(true); }
  int32_t Money() const;
};

}  // namespace game
