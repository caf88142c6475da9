#pragma once
// A helicopter's second weapon set: a hit-scan gun and rockets from alternating mounts,
// held down on the display's gun and rocket buttons. A shot's effect lands after a delay
// that grows with the distance, as if the round had flown there.

#include <cstdint>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/core/ref.h"
#include "engine/math/vector3.h"
#include "engine/physics/collider.h"

namespace game {

class HeliWeapons : public engine::Component {
 public:
  /// Mounts: 0 the gun, 1 the right and 2 the left rocket; each with an audio source
  /// and a particle system.
  std::vector<engine::Ref<engine::GameObject>> WeaponsPivot;
  /// Shots left; never refilled here.
  int32_t Rockets = 0;
  int32_t Bullets = 0;
  /// Seconds between shots.
  float RocketReloadTime = 1.0f;
  float BulletReloadTime = 0.1f;
  /// Seconds left until the next shot.
  float _curRocketReload = 0.0f;
  float _curBulletReload = 0.0f;
  /// The next rocket leaves the right mount.
  bool _rightRocketSide = true;
  /// The helicopter (the parent object).
  engine::Ref<engine::GameObject> _heli;
  /// Carried; the gun aims through the hub's scare layers.
  int mask = ~0;

  /// Seconds a round takes per metre to land: the gun's and the rockets'.
  static constexpr float kBulletDelayPerMetre = 0.012f;
  static constexpr float kRocketDelayPerMetre = 0.018f;
  static constexpr int32_t kBulletDamage = 40;

  void Awake() override;
  /// Reload timers, then the gun and the rockets while the player flies the helicopter.
  void Update() override;

  /// A gun round landing on `hit` after `delay` s: a person takes damage and a push.
  engine::Routine BulletFlight(engine::Ref<engine::Collider> hit, float delay, engine::Vector3 along);
  /// A rocket landing at `point` on `hit` after `delay` s: a blast and pushes around it.
  engine::Routine RocketFlight(engine::Vector3 point, engine::Ref<engine::Collider> hit, float delay,
                               engine::Vector3 along);

 private:
  bool Flown() const;
  void FireGun();
  void FireRocket();
  /// Mount `index`, or null when the scene gave fewer.
  engine::GameObject* Mount(size_t index) const;
  /// The mount's shot sound at a pitch within [low, high] and its flash.
  static void ShotEffects(engine::GameObject& mount, float low, float high);
};

}  // namespace game
