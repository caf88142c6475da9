#include "game/player/look.h"

#include "engine/core/transform.h"
#include "game/core/progress_manager.h"

namespace game {

void Look::InitializeSensitivity() {
  yaw = transform()->eulerAngles().y;
  if (const ProgressManager* settings = ProgressManager::Instance()) {
    sensitivity = settings->sensitivity;
    gyroSensitivity = settings->gyro_sensitivity;
  }
  iniSensitivity = sensitivity;
  inigyroSensitivity = gyroSensitivity;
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
