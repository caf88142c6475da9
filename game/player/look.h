#pragma once
// Turns touch input into the view direction on the character's look camera. Only the
// members the built systems use so far.

#include "engine/core/component.h"

namespace game {

class Look : public engine::Component {
 public:
  /// The sensitivities taken at initialisation; ResetSensitivity restores them.
  float iniSensitivity = 0.0f;
  float inigyroSensitivity = 0.0f;
  /// Touch sensitivity.
  float sensitivity = 10.0f;
  /// Pending recoil in degrees; decays by 2 a second.
  float recoil = 0.0f;
  /// Gyroscope sensitivity; aiming takes 0.8 of the initial one, leaving aim restores it.
  float gyroSensitivity = 0.8f;
  /// Target view angles in degrees (positive pitch looks down).
  float pitch = 0.0f;
  float yaw = 0.0f;
  /// Multiplier of the vertical input (1 or -1).
  float invertPitch = 1.0f;
  /// The applied angles.
  float fPitch = 0.0f;
  float fYaw = 0.0f;

  void Start() override { InitializeSensitivity(); }
  /// Drags on the right two thirds of the screen and the gyroscope turn the view: the
  /// camera pitches, the character's body turns.
  void LateUpdate() override;

  /// Takes the look's current yaw and the stored settings when there are some, then
  /// remembers the sensitivities as the initial ones.
  void InitializeSensitivity();
  /// Back to the initial sensitivities.
  void ResetSensitivity();
  /// Jumps the view to these angles without smoothing.
  void SetPitchYaw(float newPitch, float newYaw);
  /// Adds gun recoil, which pushes the view up.
  void SetRecoil(float r) { recoil += r; }
  void SetYaw(float v) { yaw = v; }
};

}  // namespace game
