#pragma once
// An older follow camera, kept beside CameraControl and not used by the city: the same
// follow step in the follow angle only, a simpler boost and drift look, no orbit and no
// speedometer.

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/core/transform.h"
#include "engine/math/vector3.h"
#include "engine/physics/rigidbody.h"
#include "engine/render/camera.h"
#include "game/vehicles/camera_angle.h"

namespace game {

class Motor;
class StuntDetect;
class VehicleParent;

class CameraControl22 : public engine::Component {
 public:
  engine::Ref<engine::Transform> tr;
  engine::Ref<engine::Camera> cam;
  engine::Ref<VehicleParent> vp;
  engine::Ref<engine::Transform> target, FPVTarget;
  engine::Ref<engine::Rigidbody> targetBody;
  float height = 0.0f, distance = 0.0f;
  float xInput = 0.0f, yInput = 0.0f;
  engine::Vector3 lookDir{0.0f, 0.0f, 1.0f};
  float smoothYRot = 0.0f;
  engine::Ref<engine::Transform> lookObj;
  engine::Vector3 forwardLook{0.0f, 0.0f, 1.0f}, upLook{0.0f, 1.0f, 0.0f}, targetForward{0.0f, 0.0f, 1.0f},
      targetUp{0.0f, 1.0f, 0.0f};
  bool stayFlat = false;
  CameraAngle angle = CameraAngle::Far;
  int castMask = ~0;
  /// Added to the car's camera values.
  float iniHeight = 0.0f, iniDist = 0.0f;
  engine::Ref<Motor> motor;
  engine::Ref<StuntDetect> stunt;
  engine::Ref<engine::Transform> camAnchor;
  float tarZRot = 0.0f;
  engine::Vector3 tarPos;

  void Initialize();
  void SetInput(float x, float y);
  void SetBumpRotation();

  void Start() override;
  void FixedUpdate() override;
  void LateUpdate() override;
  void OnDestroy() override;

  const engine::MethodTable& Methods() const override;
};

}  // namespace game
