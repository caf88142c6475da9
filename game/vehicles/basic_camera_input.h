#pragma once
// The car camera's buttons: look back, and step through the camera angles.

#include <string>

#include "engine/core/component.h"
#include "engine/core/ref.h"

namespace game {

class CameraControl;

class BasicCameraInput : public engine::Component {
 public:
  /// The car camera on the same object, taken on the first frame.
  engine::Ref<CameraControl> cam;
  /// Input axis names; the look input is fed only when both are set.
  std::string xInputAxis, yInputAxis;
  /// -1 while looking back, else 0.
  float lookRotY = 0.0f;
  float lookRotX = 0.0f;

  void Start() override;
  /// Feeds the look input to the camera.
  void FixedUpdate() override;

  void SetLookRotation(bool lookBack) { lookRotY = lookBack ? -1.0f : 0.0f; }
  void SetLookRotX(float x) { lookRotX = x; }
  /// Follow → first person → top down → follow.
  void ChangeCameraAngle();
};

}  // namespace game
