/*
 * Moves a character from input axes through a character controller and layers jumping, footsteps
 * and head bob on top. The frame update latches the jump press and notices landings, while the
 * fixed step consumes that press, builds the velocity and makes the move. The two share the
 * velocity and the jump flags, and the controller's resulting speed then paces both the footsteps
 * and the bob.
 */
#include "engine/addons/first_person_controller.h"

#include <cmath>

#include "engine/core/game_object.h"
#include "engine/core/random.h"
#include "engine/core/time.h"
#include "engine/input/input.h"
#include "engine/math/mathf.h"
#include "engine/physics/character_controller.h"
#include "engine/physics/physics.h"
#include "engine/render/camera.h"

namespace engine {

void FirstPersonController::Awake() {
  controller_ = GetComponent<CharacterController>();
  audio_ = GetComponent<AudioSource>();
  if (!headCamera) {
    // A camera on this very object is passed over, since bobbing it would shift the whole body.
    if (Camera* camera = GetComponentInChildren<Camera>(true); camera != nullptr && camera->gameObject() != gameObject()) {
      headCamera = camera->transform();
    }
  }
  if (Transform* head = headCamera.get()) cameraRest_ = head->localPosition();
  initialRunSpeed_ = runSpeed;
  // The first footstep comes after half an interval: 2.5 units with the default 5.
  nextStep_ = stepInterval * 0.5f;
}

void FirstPersonController::SetWalkSpeed(float speed) {
  runSpeed = speed;
  // Exactly the selfie speed: the camera faces the character, so the joystick is mirrored.
  inverseDirection = speed == kMirroredSpeed ? -1.0f : 1.0f;
}

void FirstPersonController::SetHeadBob(float bob) {
  horizontalBobRange = bob;
  verticalBobRange = bob;
}

void FirstPersonController::Update() {
  // Read in the frame so that a press between physics steps is not lost.
  if (!jumpQueued_ && !jumping_) jumpQueued_ = Input::GetButtonDown("Jump");
  CharacterController* controller = controller_.get();
  if (controller == nullptr) return;
  // Landing is the change from airborne to grounded between two frames; the flag starts true, so a
  // character that begins on the ground makes no landing sound.
  if (!wasGrounded_ && controller->isGrounded()) {
    PlayOneShot(landSound);
    moveDir_.y = 0.0f;
    jumping_ = false;
    nextStep_ = stepCycle_ + 0.5f;
  }
  // Walking off an edge drops the downward sticking speed, so the fall starts from zero instead of
  // 10 units per second.
  if (!controller->isGrounded() && !jumping_ && wasGrounded_) moveDir_.y = 0.0f;
  wasGrounded_ = controller->isGrounded();
  const Vector3 v = controller->velocity();
  UpdateHeadBob(Vector2(v.x, v.z).magnitude(), Time::deltaTime());
}

void FirstPersonController::FixedUpdate() {
  CharacterController* controller = controller_.get();
  if (controller == nullptr) return;
  const float dt = Time::deltaTime();

  Vector2 input(Input::GetAxis("Horizontal"), Input::GetAxis("Vertical"));
  // A full diagonal (1, 1) has length 1.41 and becomes about (0.71, 0.71), while a half-pushed
  // stick keeps its slower pace.
  if (input.sqrMagnitude() > 1.0f) input = input.normalized();
  walking_ = input.sqrMagnitude() > 0.0f;
  // The mirror applies in the body's own frame, before it turns into world space.
  const Vector3 local = Vector3(input.x, 0.0f, input.y) * inverseDirection;
  const Transform* body = transform();
  Vector3 desired = body->forward() * local.z + body->right() * local.x;
  desired.y = 0.0f;

  moveDir_.x = desired.x * runSpeed;
  moveDir_.z = desired.z * runSpeed;
  if (controller->isGrounded()) {
    moveDir_.y = -stickToGroundForce;
    if (jumpQueued_) {
      moveDir_.y = jumpSpeed;
      PlayOneShot(jumpSound);
      jumpQueued_ = false;
      jumping_ = true;
    }
  } else {
    moveDir_ += Physics::gravity() * gravityMultiplier * dt;
  }
  controller->Move(moveDir_ * dt);
  StepCycle(input.sqrMagnitude() > 0.0f ? runSpeed : 0.0f, dt);
}

void FirstPersonController::StepCycle(float speed, float dt) {
  const CharacterController* controller = controller_.get();
  const Vector3 v = controller->velocity();
  const float planar = Vector2(v.x, v.z).magnitude();
  // Real and requested speed add up: at 9 of each the cycle gains 18 per second, so an interval of
  // 5 passes about every 0.28 s. Sliding without input adds nothing.
  if (planar > 0.0f && speed > 0.0f) stepCycle_ += (planar + speed) * dt;
  if (stepCycle_ <= nextStep_) return;
  // The threshold moves on even in the air, so skipped steps do not pile up.
  nextStep_ = stepCycle_ + stepInterval;
  if (!controller->isGrounded() || footstepSounds.empty()) return;
  // Never the same step sound twice in a row.
  int pick = Random::Range(0, static_cast<int>(footstepSounds.size()));
  if (footstepSounds.size() > 1 && pick == lastFootstep_) pick = (pick + 1) % static_cast<int>(footstepSounds.size());
  lastFootstep_ = pick;
  PlayOneShot(footstepSounds[static_cast<size_t>(pick)]);
}

void FirstPersonController::UpdateHeadBob(float speed, float dt) {
  Transform* head = headCamera.get();
  if (head == nullptr || !useHeadBob) return;
  const CharacterController* controller = controller_.get();
  if (speed > 0.0f && controller != nullptr && controller->isGrounded() && stepInterval > 0.0f) {
    // One cycle sways the head once to each side but lifts it twice, because the cosine's sign is
    // dropped.
    bobCycle_ = Mathf::Repeat(bobCycle_ + (speed + runSpeed) * dt / stepInterval, 1.0f);
    const float angle = bobCycle_ * 2.0f * Mathf::PI;
    head->SetLocalPosition(cameraRest_ + Vector3(std::sin(angle) * horizontalBobRange,
                                                 std::fabs(std::cos(angle)) * verticalBobRange, 0.0f));
  } else {
    // At rest already: writing it again would mark the camera moved every frame.
    const Vector3 at = head->localPosition();
    if (at.x != cameraRest_.x || at.y != cameraRest_.y || at.z != cameraRest_.z) {
      // The head eases back at one unit per second, as dt is the largest move allowed.
      head->SetLocalPosition(Vector3::MoveTowards(at, cameraRest_, dt));
    }
  }
}

void FirstPersonController::PlayOneShot(const AudioClipPtr& clip) {
  if (AudioSource* source = audio_.get(); source != nullptr && clip) source->PlayOneShot(clip);
}

}  // namespace engine
