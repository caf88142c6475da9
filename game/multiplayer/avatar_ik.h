#pragma once
// The body of a match avatar as the others see it: dressed in its owner's costume (body
// and ragdoll), head turned toward the aim point and the gun held with the left hand,
// speaking the three-word catchphrase, and the power-up look.

#include <array>
#include <cstdint>
#include <vector>

#include "engine/anim/animator.h"
#include "engine/audio/audio_source.h"
#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/core/transform.h"
#include "engine/math/color.h"
#include "engine/math/quaternion.h"
#include "engine/math/vector3.h"
#include "engine/render/skinned_mesh_renderer.h"
#include "engine/render/texture2d.h"
#include "game/customisation/costume.h"
#include "game/customisation/gonk_template.h"

namespace game {

class AvatarIk : public engine::Component {
 public:
  static constexpr const char* kOutlineShader = "Custom/MyOutline";
  static constexpr const char* kPlainShader = "Mobile/Diffuse";
  /// Seconds the power-up look lasts.
  static constexpr float kNaniSeconds = 10.0f;

  /// Every costume part; the scene's shared one when none is set.
  engine::Ref<GonkTemplate> gonkTemplate;
  /// The body (look-at and hand IK) and the face (trigger "Speak").
  engine::Ref<engine::Animator> anim, faceAnim;
  Costume myCostume;
  /// Catchphrase word ids and voice pitch.
  std::array<int32_t, 3> myQuote = {0, 5, 12};
  float myPitch = 1.0f;
  /// The word being spoken.
  int32_t currentWord = 0;
  /// The avatar's voice; its range is multiplied by the map's gun-distance factor.
  engine::Ref<engine::AudioSource> voice;
  /// Where the avatar aims, in world space, and the object that follows it.
  engine::Vector3 lookAtPos;
  engine::Ref<engine::Transform> LookTarget;
  /// Mount points on the body's head and on the ragdoll's.
  engine::Ref<engine::Transform> headwear, eyewear, moustaches;
  engine::Ref<engine::Transform> rHead, rEyeWear, rMoustache;
  /// The body and the ragdoll: materials 0 skin, 1 shirt, 2 pants, 3 shoes.
  engine::Ref<engine::SkinnedMeshRenderer> smr, ragdollRend;
  /// Look-at and hand IK (from 4 s after the first frame).
  bool applyIK = false;
  bool IsAiming = false;
  /// On for 0.3 s after each shot.
  bool IsShooting = false;
  /// The head that turns toward the look target.
  engine::Ref<engine::Transform> head;
  /// The gun model in the hands, its left-hand grip (none for hands and grenades) and
  /// its rest rotation.
  engine::Ref<engine::Transform> myGun;
  engine::Ref<engine::Transform> leftHandTarget;
  engine::Quaternion gunRotation = engine::Quaternion::identity();
  float ikWeight = 0.0f;
  /// The power-up eyes.
  engine::Ref<engine::GameObject> naniEyes;

  void Awake() override;
  void OnEnable() override;
  void Start() override;
  void Update() override;
  void LateUpdate() override;
  void OnAnimatorIK(int layerIndex) override;
  void OnDestroy() override;

  /// Dresses body and ragdoll (hat, eyewear, facial hair, beard, skin, shirt, pants,
  /// shoes). Ids come from peers: one that names no item puts none on.
  void SetMyCostume(int32_t h, int32_t eye, int32_t m, int32_t b, int32_t skin, int32_t shirt, int32_t pant,
                    int32_t shoes);
  /// Word ids and pitch; a pitch that is no number or out of range is clamped.
  void SetMyQuote(int32_t w1, int32_t w2, int32_t w3, float p);
  /// Says the next word; a press while the phrase plays is ignored.
  void PlayQuote();
  void PlayMouth();
  void PlayAudio(const engine::AudioClipPtr& clip);
  void SetShootingTrue();
  void UnShoot();
  void EnableIK();
  /// The power-up look for 10 s: red eyes, red outline, red sky.
  void Nani();
  void NoNani();
  void EnableOutline(const engine::Color& colour);
  void DisableOutline();
  /// The skin this avatar wears (the first one for an id outside the list).
  engine::Texture2DPtr GetSkinTexture() const;

  /// The pitch a peer's value ends up as.
  static float ClampPitch(float p);

  const engine::MethodTable& Methods() const override;

 private:
  GonkTemplate* Parts();
  void SetShaderOnBody(const char* shader, const engine::Color* outline);
  std::vector<engine::Ref<engine::GameObject>> worn_;
};

}  // namespace game
