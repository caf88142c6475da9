#pragma once
// The single-player character: its health, the ragdoll it swaps to, the two skins with
// their signature guns and the view resets. Only what the built systems use so far.

#include <cstdint>

#include "engine/anim/animator.h"
#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/core/ref.h"
#include "engine/core/transform.h"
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

  /// Takes the animator, the look with its camera and the shooter.
  void Awake() override;

  /// Skin 0: unlocks gun 1 and locks gun 2.
  void BecomeJack();
  /// Skin 1: locks gun 1 and unlocks gun 2.
  void BecomeMike();
  /// Leaves aiming and puts the first-person view back as it rests.
  void ResetFov();
  /// The screen blur (animator bool "ShowFx").
  void BlurCam(bool blur);
  /// Ends the electric-shock effect.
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
};

}  // namespace game
