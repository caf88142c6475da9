#pragma once
// The launcher rocket of the character, the rocket cars and the match avatar: leaves from
// its spawn pose towards what the crosshair shows, or homes on a locked target, and
// explodes on the first trigger it enters or near its target.

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/core/transform.h"
#include "engine/math/vector3.h"
#include "engine/physics/rigidbody.h"

namespace game {

class Rocket : public engine::Component {
 public:
  /// Radius and force multiplier of the blast.
  static constexpr float kBlastRadius = 12.5f;
  static constexpr float kBlastForce = 2.0f;

  /// Own body, taken when the object is created.
  engine::Ref<engine::Rigidbody> rig;
  /// Launch pose (the launcher's muzzle).
  engine::Ref<engine::Transform> rocketSpawn;
  /// Locked target, or none.
  engine::Ref<engine::Transform> target;
  /// Set on a copy, which is destroyed after exploding; the launcher's own rocket is only hidden.
  bool DestroyOnCollision = false;
  /// Homing speed in m/s.
  float speed = 100.0f;
  /// Offset added to the target while homing; (0, 2, 0) once fired at a police helicopter.
  engine::Vector3 tarOffset;

  /// Takes the body; a match copy that another client owns only shows the owner's flight
  /// (its streamed transform moves it).
  void Awake() override;
  /// Homes on the target while one is set.
  void FixedUpdate() override;
  void OnTriggerEnter(engine::Collider& other) override;

  /// Launches from `rocketSpawn`; the caller sets `target` first.
  void Fire(float speedMul);
  /// Explodes now.
  void Explode();
  /// Scheduled by name: the straight flight after the dip.
  void SpeedUp();
  /// Scheduled by name: a rocket that hit nothing falls.
  void ActivateGravity();

  const engine::MethodTable& Methods() const override;

 private:
  /// A match copy owned by another client.
  bool remote_ = false;
  /// A match rocket has reported its blast.
  bool reported_ = false;
};

}  // namespace game
