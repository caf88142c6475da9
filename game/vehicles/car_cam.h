#pragma once
// A mouse-look camera kept beside the car camera and not used by the city: the mouse
// turns the rig, and the camera pulls in when something stands in its view.

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/core/transform.h"
#include "engine/input/cursor.h"
#include "engine/math/vector2.h"
#include "engine/math/vector3.h"

namespace game {

class CarCam : public engine::Component {
 public:
  /// The camera (the rig's first child).
  engine::Ref<engine::Transform> cam;
  engine::Vector3 camStartPos, camTarPos;
  bool viewBlocked = false;
  engine::CursorLockMode wantedMode = engine::CursorLockMode::Locked;
  engine::Vector2 mouseLook, smoothV;
  float sensitivity = 5.0f;
  float smoothing = 2.0f;

  void Start() override;
  void Update() override;
  void FixedUpdate() override;
};

}  // namespace game
