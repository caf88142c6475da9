#pragma once
// The plane camera: a rig that follows the flown plane, either locked behind it (turning
// with it) or free to orbit it; "ToggleCamera" switches, Escape leaves the free view. On an
// arrest the rig rolls aside. Its `volume` scales every plane's sounds.

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/core/transform.h"

namespace game {

class AviroControls;

class CameraControllerPlanes : public engine::Component {
 public:
  /// The plane camera, registered when its object is created; null without one.
  static CameraControllerPlanes* instance();

  /// What the planes' ground ray sees.
  int planeGroundMask = 1;
  /// The free orbit view is on.
  bool freeCamera = false;
  /// The plane being flown, set when a plane is activated.
  engine::Ref<AviroControls> player;
  /// The free view's angles (degrees).
  float rigRotationY = 0.0f, rigRotationX = 0.0f;
  /// The rig; the camera is its child.
  engine::Ref<engine::Transform> cameraRig;
  /// Free-view turn speed and how fast the rig turns toward its target (per second).
  float rotationSpeed = 100.0f, rotationSlerpSpeed = 5.0f;
  float cameraSensitivty = 1.0f;
  /// Every plane's audio volumes are multiplied by it on their first frame.
  float volume = 0.3f;

  void Awake() override;
  void OnDestroy() override;
  /// Runs after the planes have moved.
  void LateUpdate() override;
  /// Stops being the camera shake's target.
  void OnDisable() override;

 private:
  engine::Transform* Camera() const;
};

}  // namespace game
