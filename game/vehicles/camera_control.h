#pragma once
// The car camera: follows the driven car from behind on a smoothed, ground-aware look
// frame, offers three angles, orbits while the player drags in the middle of the screen,
// widens and shakes while boosting, rolls while drifting, creeps in on an arrest, keeps out
// of walls, and updates the speedometer every physics step.

#include <cstdint>

#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/core/ref.h"
#include "engine/core/transform.h"
#include "engine/math/quaternion.h"
#include "engine/math/vector2.h"
#include "engine/math/vector3.h"
#include "engine/physics/rigidbody.h"
#include "engine/render/camera.h"
#include "engine/ui/text.h"
#include "game/vehicles/camera_angle.h"

namespace game {

class GearboxTransmission;
class Motor;
class StuntDetect;
class VehicleAssist;
class VehicleParent;

class CameraControl : public engine::Component {
 public:
  /// The middle of the screen where a touch starts orbiting, as fractions of its size.
  static constexpr float kOrbitAreaMin = 0.25f;
  static constexpr float kOrbitAreaMax = 0.75f;
  /// Seconds an orbit holds after its touch lifts.
  static constexpr float kOrbitHold = 2.25f;

  engine::Ref<engine::Transform> tr;
  engine::Ref<engine::Camera> cam;
  engine::Ref<VehicleParent> vp;
  engine::Ref<GearboxTransmission> gearBox;
  /// The car and its first-person camera point.
  engine::Ref<engine::Transform> target, FPVTarget;
  engine::Ref<engine::Rigidbody> targetBody;
  /// Camera height and distance, from the car.
  float height = 0.0f, distance = 0.0f;
  /// Camera pitch, from the car.
  float xRotation = 0.0f;
  /// Look input: x sideways, y forward (-1 looks back).
  float xInput = 0.0f, yInput = 0.0f;
  engine::Vector3 lookDir{0.0f, 0.0f, 1.0f};
  float smoothYRot = 0.0f;
  /// The look frame "Camera Looker".
  engine::Ref<engine::Transform> lookObj;
  engine::Vector3 forwardLook{0.0f, 0.0f, 1.0f}, upLook{0.0f, 1.0f, 0.0f}, targetForward{0.0f, 0.0f, 1.0f},
      targetUp{0.0f, 1.0f, 0.0f};
  /// Keep the look frame level with the world.
  bool stayFlat = false;
  CameraAngle angle = CameraAngle::Far;
  /// What blocks the camera.
  int castMask = ~0;
  /// Speed lines.
  engine::Ref<engine::GameObject> speedAirPs;
  /// The orbit pivot "Car Camera Rotater" (its child "Rotater target").
  engine::Ref<engine::Transform> camRotAnchor;
  float maxFOV = 75.0f;
  /// Shows the car's name.
  engine::Ref<engine::Text> carNameTxt;
  engine::Ref<Motor> motor;
  engine::Ref<VehicleAssist> assist;
  engine::Ref<StuntDetect> stunt;
  /// Parent of the camera, for the drift roll and the entry tilt.
  engine::Ref<engine::Transform> camAnchor;
  engine::Quaternion smoothFinalRot;
  /// Bump shake targets.
  float tarZRot = 0.0f;
  engine::Vector3 tarPos;
  /// Orbiting; the orbit is swinging back to rest.
  bool rotateCam = false, exitRotation = false;
  float rotateSpeed = 10.0f;
  /// The camera button, hidden while orbiting.
  engine::Ref<engine::GameObject> camBtn;
  /// Finger id of the orbiting touch (-1 none).
  int32_t rotationID = -1;

  /// Points the camera at `car` and its first-person point `fpv`.
  void SetTargets(engine::Transform* car, engine::Transform* fpv);
  /// Makes the look frame and the orbit pivot, and reads the car's camera values.
  void Initialize();
  void SetInput(float x, float y);
  void SetNearClipping(float clip);
  /// The arrest creep (instead of the effects while busted).
  void BustedZoom();
  void EnableCamRotation();
  void DisableCamRotation();
  /// Scheduled: the orbit starts swinging back.
  void EndTouchRotate();
  void ResetCamRotater();
  /// Repeated: a new bump-shake target.
  void SetBumpRotation();

  void Start() override;
  void FixedUpdate() override;
  void Update() override;
  void LateUpdate() override;
  void OnDisable() override;
  void OnDestroy() override;

  const engine::MethodTable& Methods() const override;

 private:
  void Follow();
  /// The touch orbit scan; returns the orbiting touch's scaled drag.
  engine::Vector2 ScanTouches();
  void Effects(engine::Vector2 drag);
  void Orbit(engine::Vector2 drag, float dt);
  void DriftRoll(float dt);
  void SpeedLines(bool on);
  engine::Transform* RotaterTarget() const;
  /// Pulls the camera in front of what stands between it and the car.
  void KeepCameraClear();
  void ShowCamButton(bool show);
};

}  // namespace game
