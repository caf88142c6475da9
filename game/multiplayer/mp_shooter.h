#pragma once
// The match avatar's gun controller on the look camera (the owner's copy only): the fire
// loop from the fire button, the shot ray and what it hits, the melee blow, weapon
// cycling and slots, the power-up buff, the enemy name in the crosshair and the network
// rocket.

#include <cstdint>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/core/ref.h"
#include "engine/core/transform.h"
#include "engine/physics/physics.h"
#include "engine/physics/raycast_hit.h"
#include "game/multiplayer/mp_weapon.h"

namespace game {

class Look;
class TouchControls;

class MPShooter : public engine::Component {
 public:
  /// The fire timer at rest.
  static constexpr float kRestTimer = 20.0f;

  bool shoot = false;
  /// Seconds since the last shot; `kRestTimer` at rest.
  float timer = kRestTimer;
  engine::Ref<Look> look;
  engine::Ref<TouchControls> Firetouch;
  /// Every weapon, indexed by gun id.
  std::vector<engine::Ref<MPWeapon>> Guns;
  engine::Ref<MPWeapon> CurrentGun;
  int32_t currGunId = 0;
  engine::Ref<MPWeapon> pGun, sGun, gGun, mGun;
  /// Body hits count only up to `max_ping` ms while set.
  bool use_lag_comp = false;
  int32_t max_ping = 300;
  engine::Ref<engine::Transform> rocketTarget, targetToLock;
  int32_t tarLockCounter = 0;
  int rocketLayers = engine::Physics::DefaultRaycastLayers;
  float rateOfFireMultiplier = 1.0f;
  float rotTimer = 0.0f;
  /// Trigger held, in magazines' worth of shots (0 to about 1).
  float spreadTimer = 0.0f;
  int layers = engine::Physics::DefaultRaycastLayers;
  /// Enemy bodies only (mates stay on the default layer).
  int enemyLM = 1 << 28;
  /// The enemy name tag shown now.
  engine::Ref<engine::GameObject> enemyNameInView;
  bool findEnemyNT = true;
  /// The power-up buff is on.
  bool nani = false;

  void Awake() override;
  void Start() override;
  void Update() override;
  /// A pending buff ends at once with the shooter.
  void OnDisable() override;

  /// The weapon of that id, or null outside the list.
  MPWeapon* Gun(int32_t id) const;
  /// One turn of the fire loop; true when a shot went off.
  bool FireLoop(float dt);
  /// Next or previous unlocked weapon; with every weapon locked it stays on the current.
  void SwitchWeapon(bool next);
  /// Holds the weapon of that id (an id outside the list is refused with a log line).
  void SwitchWeaponDirectly(int32_t id);
  void ReloadCurrentGun();
  /// Ten seconds of faster, harder-hitting loadout guns.
  void ActivatePow();
  void DisablePow();
  /// The remote bodies' gun models play the seasonal shot sound.
  void SetEventSounds();
  void ResetTimer();
  void ResetPistolTimer();
  void UnAim();
  void ReAim();
  void HideEnemyName();
  /// One lock-on sample for the launcher.
  void FindRocketTarget();
  /// The name-tag search of one frame.
  void FindEnemyName();
  /// One shot ray of the current weapon.
  void Shoot();
  /// The melee blow around the weapon's strike point.
  void DoSphereCastDamage();

  const engine::MethodTable& Methods() const override;

 private:
  enum class Notice { None, Hit, Shot };
  Notice Hit(MPWeapon& gun, const engine::RaycastHit& hit);
  void BulletMark(const MPWeapon& gun, const engine::RaycastHit& hit) const;
  void LaunchRocket(MPWeapon& launcher);
  void Take(int32_t id, bool cycled);
  void ApplyBuff(bool on);
  bool LagGateOpen() const;
};

}  // namespace game
