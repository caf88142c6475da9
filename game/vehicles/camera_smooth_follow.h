#pragma once
// The helicopter's follow camera: trails the driven helicopter's camera point and looks at
// that point's parent; during an arrest its camera slowly zooms in and tilts.

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/core/transform.h"

namespace game {

class CameraSmoothFollow : public engine::Component {
 public:
  /// The driven helicopter's camera point; set by the hub.
  engine::Ref<engine::Transform> target;
  /// How fast the camera closes on the point, and turns to the look-at point.
  float damping = 5.0f;
  bool smoothRotation = true;
  float rotationDamping = 10.0f;
  /// Carried, not used.
  float distance = 3.0f;
  float height = 3.0f;
  bool followBehind = true;

  /// The follow, or the arrest zoom.
  void FixedUpdate() override;
  /// The camera (first child) back in its place.
  void OnDisable() override;

 private:
  engine::Transform* Eye() const;
};

}  // namespace game
