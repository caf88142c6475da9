#pragma once
// The character's gun controller on the look camera: the weapons by gun id and the one
// held, the fire loop from the display's fire button, the shot ray and what each kind of
// hit does, the launcher with its lock-on, and the grenade counts kept for the save.

#include <cstdint>
#include <vector>

#include "engine/audio/audio_source.h"
#include "engine/anim/animator.h"
#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/core/ref.h"
#include "engine/core/transform.h"
#include "engine/physics/raycast_hit.h"
#include "engine/render/camera.h"
#include "game/weapons/weapon.h"

namespace game {

class Look;
class Rocket;
class TouchControls;

class Shooter : public engine::Component {
 public:
  /// Gun id 17 walks slower.
  static constexpr int kHeavyGun = 17;
  /// A timer at this value means the weapon is rested.
  static constexpr float kRested = 20.0f;
  static constexpr float kRunSpeed = 9.0f;
  static constexpr float kHeavyGunRunSpeed = 6.0f;

  /// Own audio source, taken when the object is created.
  engine::Ref<engine::AudioSource> aud;
  /// The main camera when the object is created.
  engine::Ref<engine::Camera> cam;
  /// The fire button's state this frame.
  bool shoot = false;
  /// Time since the last shot; `kRested` when rested.
  float timer = kRested;
  engine::Ref<Look> look;
  engine::Ref<engine::Animator> anim;
  /// The display's fire button.
  engine::Ref<TouchControls> Firetouch;
  /// Every weapon, indexed by gun id; gun 0 is the bare hands.
  std::vector<engine::Ref<Weapon>> Guns;
  engine::Ref<Weapon> CurrentGun;
  int32_t currGunId = 0;
  /// Grenade and dance-grenade counts (reserve plus the one in hand).
  int32_t totalGrenades = 6;
  int32_t totalBoogieNades = 6;
  /// The launcher's rocket under the camera, reused while idle.
  engine::Ref<Rocket> rocket;
  /// Flame on the hands, switched by the super-slap cheat.
  engine::Ref<engine::GameObject> slapFire;
  /// The locked rocket target, and the candidate being locked.
  engine::Ref<engine::Transform> rocketTarget, targetToLock;
  /// Consecutive lock-on samples on the candidate.
  int32_t tarLockCounter = 0;
  /// Layers of the lock-on ray and of the shot ray.
  int rocketLayers = ~0;
  float rateOfFireMultiplier = 1.0f;
  /// Spin of a rotary gun's barrel, 0 to 1.
  float rotTimer = 0.0f;
  int layers = ~0;

  void Awake() override;
  /// Reads the stored grenade counts and starts the lock-on search.
  void Start() override;
  /// The fire loop and the rocket crosshair's scale.
  void Update() override;

  /// The weapon of gun id `id`, or null outside the list.
  Weapon* Gun(int id) const;
  /// The next (or previous) weapon that is not locked.
  void SwitchWeapon(bool next);
  /// Selects a weapon by gun id without the lock test; an id outside the list is refused
  /// with a log line.
  void SwitchWeaponDirectly(int id);
  /// Copies the fire button's state.
  void TakeInput();
  /// Keeps the count of a throwable being left (or saved while held).
  void StoreThrowableCount(Weapon& weapon);

  /// One shot of the current weapon.
  void Shoot();
  /// Scheduled by name: the weapon is rested again.
  void ResetTimer();
  /// Repeated by name every 0.1 s: the launcher's lock-on.
  void FindRocketTarget();

  const engine::MethodTable& Methods() const override;

 private:
  void FireLoop();
  /// What the shot ray hit does, with the crosshair blink and the hit particle.
  void Hit(Weapon& weapon, const engine::RaycastHit& hit);
  int32_t PersonDamage(const Weapon& weapon, const engine::RaycastHit& hit, bool& headHit) const;
  void BulletMark(const Weapon& weapon, const engine::RaycastHit& hit) const;
  void HitParticle(const Weapon& weapon, const engine::RaycastHit& hit) const;
  void LaunchRocket(Weapon& launcher);
  /// Hides the weapon being left and keeps a throwable's count.
  void Leave();
  /// Shows and readies the weapon at `currGunId`.
  void Take();
  void SetRunSpeed(float speed) const;
  void ClearLock();

  /// Where the barrel spin heads.
  float spinTarget_ = 0.0f;
};

}  // namespace game
