#pragma once
// The police helicopter, flown by this component without physics: a chasing one follows
// the police target at a height with a side offset, sways, shines its spotlight, aims its
// sniper's laser at the player within 70 m and fires every few seconds, dodges what is
// ahead, can be shot down (body or pilot) and falls apart on its collisions. An idle one
// patrols: pass after pass across the player's area.

#include <cstdint>
#include <string>

#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/core/ref.h"
#include "engine/core/transform.h"
#include "engine/math/vector2.h"
#include "engine/math/vector3.h"
#include "engine/render/light.h"
#include "engine/render/line_renderer.h"

namespace game {

class PoliceHelicopter : public engine::Component {
 public:
  /// A patrolling helicopter.
  bool IsIdle = false;
  /// What it follows or looks at.
  engine::Ref<engine::Transform> myTarget;
  /// Metres above the target it hovers.
  float heliHeight = 30.0f;
  /// Speed beyond the `mid` distance.
  float farSpeed = 30.0f;
  /// The speed band of this frame, and the speed eased towards it.
  float speed = 9.0f;
  float currSpeed = 0.0f;
  /// Speed bands (distance, speed): below the distance, that speed.
  engine::Vector2 close{20.0f, 6.0f}, mid{60.0f, 15.0f};
  /// Minimap icon: the template, replaced by its copy on the first frame.
  engine::Ref<engine::GameObject> uiWings;
  /// Main and tail rotor.
  engine::Ref<engine::Transform> wings, tailWing;
  /// The body that sways; its first child is the hull.
  engine::Ref<engine::Transform> heliRoot;
  /// Smoothed lead ahead of the target.
  engine::Vector3 finalFwd;
  engine::Ref<engine::Light> spotLight;
  int32_t health = 300;
  /// The sniper, pointed at the aim point, and its laser (shooting needs it on).
  engine::Ref<engine::Transform> SniperArm;
  engine::Ref<engine::LineRenderer> laser;
  /// Follows its target; false sends it to the police idle point.
  bool IsChasingPlayer = true;
  /// Template of the shot pilot's ragdoll.
  std::string pilotRagdoll;
  /// Sideways lead while dodging, 0..1, and whether something is ahead.
  float dodgeTurnSpeed = 0.0f;
  bool dodge = false;
  /// Sway value and phase, phase step per frame, amplitudes (sideways, roll).
  float s = 0.0f;
  float i = 0.0f;
  float sinSpeed = 0.02f;
  float xDist = 2.0f;
  float zDist = 5.0f;
  /// Sideways offset from the target.
  float xOffset = 20.0f;
  engine::Ref<engine::GameObject> pilot;
  /// Where a falling helicopter heads, its drift per frame, spin and fall speed.
  engine::Vector3 crashPoint;
  engine::Vector3 driftSpeed;
  float crashTorque = 0.0f;
  float crashspeed = 33.0f;
  /// Collision explosions at most, and so far.
  int32_t numExpls = 3;
  int32_t expl = 0;
  /// It collided (or already cost the player strikes).
  bool justCollided = false;
  /// Collisions explode it.
  bool canCrash = true;
  /// The laser's aim point.
  engine::Vector3 shootPos;

  void Start() override;
  void LateUpdate() override;
  void OnCollisionEnter(const engine::Collision& collision) override;
  void OnDestroy() override;

  /// The police target moved (to the decoy or back to the player).
  void UpdateTarget();
  /// A shot on the body.
  void TakeDamage(int32_t damage);
  /// A shot on the pilot (25 times the damage).
  void TakeDamageToPilot(int32_t damage);
  /// Brought down; `explosion` false when it falls without blowing up.
  void Destruct(bool explosion);
  /// Stops chasing and shooting.
  void StopChasingPlayer();
  /// Scheduled by name: fires when the laser is on, then again 4-7 s later.
  void Shoot();
  /// Every second: something ahead makes it dodge (or turns a patrol aside).
  void CheckObstacle();
  void DisableDodge();
  void ResetCrashSwitch();
  /// A new patrol pass from 700 m away across the player's area.
  void SetTarget();
  /// Scheduled by name: a new pass once more than 200 m from the player.
  void ResetIdleHeli();

  const engine::MethodTable& Methods() const override;

 private:
  void ChasePlayer(float dt);
  void AimAtPlayer(float dt);
  void Crash(float dt);
  /// Breaks `part` off as a spinning loose body.
  void BreakOff(engine::Transform* part, float torque);
  /// The patrol target made on an idle helicopter's first frame.
  engine::Ref<engine::Transform> ownTarget_;
};

}  // namespace game
