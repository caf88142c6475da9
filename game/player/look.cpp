/*
 * Gathers touch and gyroscope input into target angles and eases the view towards them once per
 * frame. Pitch is written to this object's own transform and yaw to the body two levels above it,
 * so looking sideways turns the whole character. Sensitivities and recoil are plain fields that
 * other code may change between frames.
 */
#include "game/player/look.h"

#include "engine/core/time.h"
#include "engine/core/transform.h"
#include "engine/input/input.h"
#include "engine/math/mathf.h"
#include "engine/render/screen.h"
#include "game/core/game_manager.h"
#include "game/core/progress_manager.h"

namespace game {

namespace {
bool Exactly(const engine::Quaternion& a, const engine::Quaternion& b) {
  return a.x == b.x && a.y == b.y && a.z == b.z && a.w == b.w;
}
}  // namespace

void Look::InitializeSensitivity() {
  // Starting from the current heading keeps the first LateUpdate from swinging the character round
  // to yaw 0.
  yaw = transform()->eulerAngles().y;
  if (const ProgressManager* settings = ProgressManager::Instance()) {
    sensitivity = settings->sensitivity;
    gyroSensitivity = settings->gyro_sensitivity;
  }
  // Taken after the settings are read, so a reset returns to the stored values and not to the
  // field defaults.
  iniSensitivity = sensitivity;
  inigyroSensitivity = gyroSensitivity;
}

void Look::LateUpdate() {
  const GameManager* hub = GameManager::Instance();
  if (hub != nullptr && hub->IsSwitching) return;
  const float dt = engine::Time::deltaTime();
  recoil = engine::Mathf::MoveTowards(recoil, 0.0f, 2.0f * dt);

  const engine::Resolution display = engine::Screen::currentResolution();
  const int joystickEdge = engine::Screen::width() / 3;  // the left third is the joystick's
  if (display.width > 0 && display.height > 0) {
    for (const engine::Touch& touch : engine::Input::touches()) {
      if (touch.position.x <= static_cast<float>(joystickEdge)) continue;
      // Dividing by the display size makes a drag count by its share of the screen: at sensitivity
      // 10, a tenth of the height turns 1 degree.
      pitch -= touch.deltaPosition.y * sensitivity * invertPitch / static_cast<float>(display.height);
      yaw += touch.deltaPosition.x * sensitivity / static_cast<float>(display.width);
    }
  }
  const ProgressManager* settings = ProgressManager::Instance();
  if (settings != nullptr && settings->enableGyro) {
    const engine::Vector3 rate = engine::Input::gyro().rotationRateUnbiased();
    pitch -= rate.x * gyroSensitivity * invertPitch;
    yaw -= rate.y * gyroSensitivity;
  }
  // The limit stops short of straight up and down. Recoil comes off after it and stays in pitch,
  // so the kick carries into later frames.
  pitch = engine::Mathf::Clamp(pitch, -89.0f, 89.0f) - recoil;

  // At 60 frames a second or fewer this is 1 and the view lands on its target at once; at 120 it
  // covers half the remaining way per frame.
  const float follow = engine::Mathf::Clamp01(60.0f * dt);
  fPitch = pitch;
  const engine::Quaternion recoilRot = engine::Quaternion::AngleAxis(recoil, engine::Vector3::right());
  const engine::Quaternion view = engine::Quaternion::Euler(engine::Vector3(fPitch, 0, 0) + recoilRot.eulerAngles());
  engine::Transform* self = transform();
  // Each turn is written only when it would store something new: a still view leaves
  // the camera and the whole character unmarked.
  const engine::Quaternion head = engine::Quaternion::Lerp(self->localRotation(), view, follow);
  if (!Exactly(engine::Quaternion::Normalize(head), self->localRotation())) self->SetLocalRotation(head);

  fYaw = yaw;
  engine::Transform* pivot = self->parent();
  engine::Transform* body = pivot != nullptr ? pivot->parent() : nullptr;
  if (body != nullptr) {
    const engine::Quaternion turn =
        engine::Quaternion::Lerp(pivot->rotation(), engine::Quaternion::Euler(0, yaw, 0), follow);
    // What SetRotation would store.
    const engine::Quaternion world = engine::Quaternion::Normalize(turn);
    // The body stores its rotation relative to its parent, so the world turn is converted before
    // the two are compared.
    const engine::Transform* above = body->parent();
    const engine::Quaternion local =
        above != nullptr ? engine::Quaternion::Normalize(engine::Quaternion::Inverse(above->rotation()) * world) : world;
    if (!Exactly(local, body->localRotation())) body->SetRotation(turn);
  }
}

void Look::ResetSensitivity() {
  sensitivity = iniSensitivity;
  gyroSensitivity = inigyroSensitivity;
}

void Look::SetPitchYaw(float newPitch, float newYaw) {
  pitch = fPitch = newPitch;
  yaw = fYaw = newYaw;
}

}  // namespace game
