#pragma once
// The character's walking: joystick axes drive a character controller at the run speed
// (there is no run key), the "Jump" button jumps, and the camera bobs and footsteps
// sound while it walks.

#include <vector>

#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_source.h"
#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/core/transform.h"
#include "engine/math/vector2.h"
#include "engine/math/vector3.h"

namespace engine {

class CharacterController;

class FirstPersonController : public Component {
 public:
  /// The speed the selfie view uses: movement is mirrored at exactly this speed.
  static constexpr float kMirroredSpeed = 5.0f;

  // Set in the scene.
  float runSpeed = 9.0f;
  float jumpSpeed = 10.0f;
  /// Keeps the capsule on the ground going down slopes and steps.
  float stickToGroundForce = 10.0f;
  float gravityMultiplier = 2.0f;
  /// Metres of walking per footstep.
  float stepInterval = 5.0f;
  bool useHeadBob = true;
  float horizontalBobRange = 0.1f;
  float verticalBobRange = 0.1f;
  /// The camera that bobs; null: the first camera child, if any.
  Ref<Transform> headCamera;
  std::vector<AudioClipPtr> footstepSounds;
  AudioClipPtr jumpSound;
  AudioClipPtr landSound;

  /// -1 mirrors the joystick (selfie view), +1 otherwise.
  float inverseDirection = 1.0f;
  /// -1 turns the look's pitch upside down (selfie view), +1 otherwise; read by the look.
  float invertPitch = 1.0f;

  /// Sets the run speed for all movement; the speed of the selfie view mirrors it.
  void SetWalkSpeed(float speed);
  float GetSpeed() const { return runSpeed; }
  /// The run speed the controller started with.
  float initialRunSpeed() const { return initialRunSpeed_; }
  /// Sets both head-bob ranges.
  void SetHeadBob(float bob);
  float GetHeadBob() const { return horizontalBobRange; }

  bool isWalking() const { return walking_; }
  bool isJumping() const { return jumping_; }

  void Awake() override;
  void Update() override;
  void FixedUpdate() override;

 private:
  void StepCycle(float speed, float dt);
  void UpdateHeadBob(float speed, float dt);
  void PlayOneShot(const AudioClipPtr& clip);

  Ref<CharacterController> controller_;
  Ref<AudioSource> audio_;
  float initialRunSpeed_ = 9.0f;
  Vector3 moveDir_;
  Vector3 cameraRest_;
  bool jumpQueued_ = false;
  bool jumping_ = false;
  bool walking_ = false;
  bool wasGrounded_ = true;
  float stepCycle_ = 0.0f;
  float nextStep_ = 0.0f;
  float bobCycle_ = 0.0f;
  int lastFootstep_ = -1;
};

}  // namespace engine
