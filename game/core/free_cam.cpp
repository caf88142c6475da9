/*
 * Turns mouse and key input into a camera pose each frame. Update turns first, then builds a
 * target speed from the held keys, brakes the idle axes, caps the length and eases the real speed
 * towards it, so the translation follows the new view.
 */
#include "game/core/free_cam.h"

#include "engine/core/transform.h"
#include "engine/core/time.h"
#include "engine/input/input.h"
#include "engine/math/mathf.h"
#include "engine/math/quaternion.h"

namespace game {

namespace {

constexpr float kTurnEase = 10.0f;
constexpr float kSpeedEase = 3.0f;

float KeyAxis(engine::KeyCode plus, engine::KeyCode minus) {
  return (engine::Input::GetKey(plus) ? 1.0f : 0.0f) - (engine::Input::GetKey(minus) ? 1.0f : 0.0f);
}

float Decelerate(float speed, float by) {
  // Stops at zero instead of swinging past it: with `by` 1, a speed of 1.5 goes to 0.5 and then to
  // 0.
  if (engine::Mathf::Abs(speed) < by) return 0.0f;
  return speed > 0.0f ? speed - by : speed + by;
}

}  // namespace

void FreeCam::Start() { _moveSpeed = engine::Vector3::zero(); }

void FreeCam::Update() {
  const float dt = engine::Time::deltaTime();
  Turn(dt);

  const engine::Vector3 held = HeldDirection();
  // Normalized, so two keys held together add no more speed than one.
  _moveSpeed += held.normalized() * AccelerationMod;
  if (held.x == 0.0f) _moveSpeed.x = Decelerate(_moveSpeed.x, DecelerationMod);
  if (held.y == 0.0f) _moveSpeed.y = Decelerate(_moveSpeed.y, DecelerationMod);
  if (held.z == 0.0f) _moveSpeed.z = Decelerate(_moveSpeed.z, DecelerationMod);

  const float limit = engine::Mathf::Max(MaximumMovementSpeed, 0.0f);
  if (_moveSpeed.magnitude() > limit) _moveSpeed = _moveSpeed.normalized() * limit;
  smoothSpeed = engine::Vector3::Lerp(smoothSpeed, _moveSpeed, dt * kSpeedEase);
  transform()->Translate(smoothSpeed);
}

void FreeCam::Turn(float dt) {
  rotationHorizontal += XAxisSensitivity * engine::Input::GetAxis("Mouse X");
  // The clamped value is stored, so pushing past the limit builds up nothing to undo later.
  _rotationX = engine::Mathf::Clamp(_rotationX + YAxisSensitivity * engine::Input::GetAxis("Mouse Y"), -MaxXAngle,
                                    MaxXAngle);
  // Positive pitch looks down, hence the minus.
  const engine::Quaternion goal = engine::Quaternion::Euler(-_rotationX, rotationHorizontal, 0.0f);
  transform()->SetLocalRotation(engine::Quaternion::Lerp(transform()->localRotation(), goal, dt * kTurnEase));
}

engine::Vector3 FreeCam::HeldDirection() const {
  return {KeyAxis(Right, Left), KeyAxis(Up, Down), KeyAxis(Forwards, Backwards)};
}

}  // namespace game
