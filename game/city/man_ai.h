#pragma once
// A person of the city: pooled pedestrian, idle person, shopkeeper, police officer, gang
// member or zombie. Drives the person's navigation agent, animator, voice and ragdoll;
// reacts to hits, cars, thrown props and falling bodies.

#include <cstdint>
#include <vector>

#include "engine/anim/animator.h"
#include "engine/audio/audio_source.h"
#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/core/ref.h"
#include "engine/core/transform.h"
#include "engine/math/vector3.h"
#include "engine/nav/nav_mesh_agent.h"
#include "engine/physics/capsule_collider.h"
#include "engine/physics/rigidbody.h"
#include "engine/render/sprite.h"
#include "engine/render/sprite_renderer.h"

namespace game {

class PoliceTrigger;

class ManAI : public engine::Component {
 public:
  /// Speed under which a body part or a car touching an officer does no harm.
  static constexpr float kHarmlessSpeed = 2.0f;
  /// Speed under which a car counts as parked: people walking into it come to no harm.
  static constexpr float kParkedSpeed = 0.3f;

  int32_t health = 100;
  /// Melee damage dealt to the player.
  int32_t damage = 10;
  /// -1 none, 0 and up a street gang's index, 420 story gang, 777 fighter, 999 zombie.
  int32_t gangID = -1;
  float walkSpeed = 2.0f;
  float runSpeed = 7.0f;
  /// The ragdoll root (also holds the head bone of the chibi look).
  engine::Ref<engine::GameObject> rig;
  bool IsAlive = true;
  bool CanHit = false;
  bool CanGreet = true;
  bool IsPolice = false;
  bool IsShooter = false;
  bool IsIdle = false;
  bool IsShopkeeper = false;
  bool IsGangsta = false;
  /// Made by a spawn cheat: drops no money.
  bool IsCheatObject = false;
  engine::Ref<engine::NavMeshAgent> agent;
  engine::Ref<engine::CapsuleCollider> coll;
  engine::Ref<engine::Animator> anim;
  engine::Ref<engine::AudioSource> aud;
  /// Every ragdoll body below the person; the first is the pelvis.
  std::vector<engine::Ref<engine::Rigidbody>> bodies;
  engine::Ref<PoliceTrigger> popoTrigger;
  /// Rotation a standing shooter turns to.
  engine::Vector3 tarAngle;
  bool Randomise = true;
  /// Stationary poses.
  bool UseMobile = false;
  bool SitNAim = false;
  bool Angry = false;
  bool IsFrozen = false;
  /// Below 0 a random dance, 0 a walker, above 0 that dance; 12 runs with "Run3"; 16 dances in place.
  int32_t danceId = 0;
  /// Switched-off accessories and costumes.
  std::vector<engine::Ref<engine::GameObject>> Headwear, Eyewear, Moustaches, Beards, Costumes;
  bool IsChasingPlayer = false;
  bool RunningForLife = false;
  engine::Ref<engine::GameObject> hitTrigger, bat, pistol, muzzle;
  /// The minimap icon while hostile.
  engine::Ref<engine::Transform> policeLocator;
  /// The two eyes.
  std::vector<engine::Ref<engine::SpriteRenderer>> Eyes;
  engine::Ref<engine::SpriteRenderer> mouth;
  /// Mouth shapes; one is picked once, then the list is dropped.
  std::vector<engine::SpritePtr> mouths;
  /// Agent speed kept while dancing.
  float currentSpeed = 0.0f;
  float lookAtWeight = 0.0f;
  bool lookAtPlayer = true;
  /// Agent speed kept while frozen.
  float lastSpeed = 0.0f;

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void Start() override;
  void OnDestroy() override;
  void OnAnimatorIK(int layerIndex) override;
  void OnTriggerEnter(engine::Collider& other) override;

  /// A hit of `damage` pushing with `hitForce`; `headHit` for a shot above the shoulders.
  void TakeDamage(int32_t damage, engine::Vector3 hitForce, bool headHit);
  /// A shot nearby: false when the person only now starts to flee.
  bool GetScared();
  /// The dance grenade's explosion.
  void StartDancing();
  /// The freeze power holds this person still.
  void Freeze();
  /// The freeze power lets go.
  void UnFreeze();
  /// The mesh's visibility: animation and ragdoll on or off.
  void Optimize(bool activateStuff);
  /// Turns this person's own street gang hostile.
  void AlertGang();
  /// Turns the person hostile.
  void BecomePolice();
  /// Every second while hostile: heads for the police target.
  void SetPoliceTarget();
  /// The arrest: stands idle and stops, its brain switched off.
  void DisableWalking();

  // The hunting side (man_ai_hunt.cpp).
  /// Every frame while hostile: a standing attacker turns to the player; the minimap icon.
  void Update() override;
  /// 2.5 s after turning hostile: the hunt starts.
  void BecomePoliceNow();
  /// Runs after the target again (the standing pose ends).
  void ChasePlayer();
  /// Stands and attacks, turned to the player.
  void ShootCar();
  /// The agent's stopped state, on the navigation mesh only.
  void StopAgent(bool stop);
  /// The player is inside the melee volume, or has left it.
  void StartHitting();
  void StopHitting();
  /// Animation events: a shot from the muzzle, a grenade, a blow landing, a punch sound.
  void Shoot();
  void ThrowGrenade();
  void ApplyDamage(int soundId);
  void HitPlayer();
  /// Scheduled by name: the muzzle flash goes, the display's arrow leaves this shooter.
  void DeMuzzle();
  void DeActivatePoliceDirectionIndicator();
  void BecomeIdle();
  /// A police officer of the force, not a hostile gang member or civilian.
  bool IsRealOfficer() const { return IsPolice && !IsGangsta && gangID == -1; }

  void RandomWalk();
  void SetRandomTarget();
  bool HasReached() const;
  void SetTarget(const engine::Vector3& pos);
  void EnableAgent();
  void SetBodies(bool activate);
  void RandomiseAppearance();
  void MakeAngryEyes();
  void CloseEyes();
  void OpenEyes();
  void DeadEyes() {}
  void GetObjectInView();
  void Greet();
  void Greetable();
  void RunForLife();
  void GoAfterPlayer();
  void Scream();
  void Tumble();
  void Duck();
  void StopAgentAnim(int stop);
  void DanceToNormal();
  void EnablePopoTrigger();
  void Die(engine::Vector3 hitForce, bool callPolice, bool headHit);
  void RemoveFromAiList();
  void EnableDestroy();

  const engine::MethodTable& Methods() const override;

 private:
  /// The pose of a civilian; `onEnable` disables the agent of an angry one.
  void TakePose(bool onEnable);
  void PlayOwn(const engine::AudioClipPtr& clip, bool loop);
  engine::NavMeshAgent* Agent() const { return agent.get(); }
  void SetAgentSpeed(float speed);
  float AgentSpeed() const;
  void HitByCar(engine::Collider& part);
};

}  // namespace game
