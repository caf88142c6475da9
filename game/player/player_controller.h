#pragma once
// The single-player character: health with slow healing, fall damage, damage and death,
// the swap to the ragdoll, the trigger volumes it walks into, aiming, selfie mode, the two
// skins with their signature guns and the view resets.

#include <cstdint>

#include "engine/addons/first_person_controller.h"
#include "engine/anim/animator.h"
#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/core/ref.h"
#include "engine/core/transform.h"
#include "engine/math/vector3.h"
#include "engine/physics/character_controller.h"
#include "engine/physics/collider.h"
#include "engine/physics/fixed_joint.h"
#include "engine/physics/rigidbody.h"
#include "engine/physics/spring_joint.h"
#include "engine/render/camera.h"
#include "engine/render/material.h"
#include "engine/render/texture.h"
#include "game/player/look.h"
#include "game/weapons/grabber.h"
#include "game/weapons/shooter.h"

namespace game {

class PlayerController : public engine::Component {
 public:
  /// The signature guns: character 0 holds gun 1, character 1 gun 2.
  static constexpr int kJackGun = 1;
  static constexpr int kMikeGun = 2;
  /// Run speeds handed to the first-person controller: walking, and in selfie mode
  /// (the controller mirrors the joystick at exactly that speed).
  static constexpr float kRunSpeed = 9.0f;
  static constexpr float kSelfieSpeed = engine::FirstPersonController::kMirroredSpeed;
  /// Seconds in the air a landing takes without harm, and the damage per second above it.
  static constexpr float kSafeAirTime = 1.0f;
  static constexpr float kFallDamagePerSecond = 8.0f;
  /// Fall damage counts only under this exact gravity (the low-gravity cheat turns it off).
  static constexpr float kFallGravity = -9.81f;
  /// Gyro sensitivity while aiming, relative to the initial one.
  static constexpr float kAimGyroFactor = 0.8f;

  /// False from death until a revive.
  bool IsAlive = true;
  bool IsAiming = false;
  /// Hit points; may go below 0.
  int32_t health = 100;
  /// Root of the ragdoll body; inactive while the character walks. Its second child is
  /// the body the stand-up watches, whose fourth child is the electric-shock effect.
  engine::Ref<engine::Transform> PlayerRagdoll;
  /// The ragdoll's camera; the minimap follows it while the ragdoll is shown.
  engine::Ref<engine::Transform> ragdollCam;
  /// The ragdoll's root body; receives the launch velocity.
  engine::Ref<engine::Rigidbody> PlayerRoot;
  /// Kinematic anchor in front of the look camera that grabbed bodies are jointed to.
  engine::Ref<engine::Rigidbody> grabBody;
  /// The body held at the anchor and the joint holding it: a spring for a prop, a fixed
  /// joint for a ragdoll bone.
  engine::Ref<engine::Rigidbody> grabbedRB;
  engine::Ref<engine::SpringJoint> grabbedSpring;
  engine::Ref<engine::FixedJoint> grabbedfixedJoint;
  /// The probe on the look camera (taken on Awake).
  engine::Ref<Grabber> gb;
  /// The third-person model the selfie camera films, and that camera.
  engine::Ref<engine::GameObject> selfieGonk;
  engine::Ref<engine::Camera> selfieCam;
  /// First-person arms and gun rig under the look camera.
  engine::Ref<engine::Transform> armRig;
  /// The body material whose main texture is the skin, and the two skins.
  engine::MaterialPtr playerMat;
  std::shared_ptr<engine::Texture> jackTex, mikeTex;
  /// The platform walker on the same object (the hub sets its speed).
  engine::Ref<engine::FirstPersonController> controller;
  /// Seconds off the ground since the last landing.
  float airTime = 0.0f;
  /// Invulnerable (cheat), for 60 s.
  bool hmmm = false;
  /// A jump scare started less than 3 s ago.
  bool scared = false;

  /// Takes the animator, the look with its camera, probe and shooter, the walker and the
  /// character controller.
  void Awake() override;
  /// Starts the slow healing.
  void Start() override;
  /// Feeds the walk animation from the joystick.
  void Update() override;
  /// Counts the time in the air and hurts hard landings.
  void FixedUpdate() override;
  /// The trigger volumes: vehicle doors, save points, interiors, destinations, jump
  /// scares, pick-ups, gang zones, cut scenes and electric fences.
  void OnTriggerEnter(engine::Collider& other) override;
  /// Leaving a vehicle door or an interior.
  void OnTriggerExit(engine::Collider& other) override;

  /// Ignored while invulnerable, dead, ragdolled or switching characters; at 0 health or
  /// less the character dies, except during an arrest, which holds it at 1.
  void TakeDamage(int damage_);
  /// The damage cheat's entry: as TakeDamage.
  void TakeFallDamage(int dmg);
  /// Death: nothing during an arrest, otherwise the ragdoll and the game over.
  void Die();
  /// Swaps the walking body for the ragdoll launched at `force`; `jumpFromCar` first
  /// moves the character out beside the vehicle. Nothing while switching characters.
  void SpawnRagdoll(engine::Vector3 force, bool jumpFromCar);
  /// Invulnerability for 60 s.
  void Hmm();
  /// Toggles aiming.
  void Aim();
  /// The selfie view on or off.
  void EnableSelfieMode(bool on);
  /// +2 health up to 99 (scheduled every 3 s).
  void Heal();
  /// Ends the invulnerability (scheduled).
  void NotHmm();
  /// Ends the scared spell (scheduled).
  void BeBrave();

  /// Skin 0: unlocks gun 1 and locks gun 2.
  void BecomeJack();
  /// Skin 1: locks gun 1 and unlocks gun 2.
  void BecomeMike();
  /// Leaves aiming and puts the first-person view back as it rests.
  void ResetFov();
  /// The screen blur (animator bool "ShowFx").
  void BlurCam(bool blur);
  /// Ends the electric-shock effect and the ragdoll's shocks.
  void StopZapping();
  /// Holds the body in view on a joint.
  void Grab();
  /// Lets the held body go.
  void Drop();

  engine::Animator* animator() const { return anim.get(); }
  Look* look() const { return look_.get(); }

  const engine::MethodTable& Methods() const override;

 private:
  void SetSkin(const std::shared_ptr<engine::Texture>& skin, int unlocked, int locked);

  engine::Ref<engine::Animator> anim;
  engine::Ref<Look> look_;
  engine::Ref<engine::Camera> fpsCam;
  engine::Ref<Shooter> myShooter;
  engine::Ref<engine::CharacterController> charCtrl;

  /// True when the ragdoll is shown.
  bool Ragdolled() const;
  void EnterVehicleDoor(engine::Collider& door);
  void SaveAtSavePoint();
  void ArriveAtDestination();
  void EnterSpookyZone(engine::Collider& zone);
  void EnterGangZone(engine::Collider& zone);
  void TouchElectricFence();
};

}  // namespace game
