#pragma once
// The context probe on the look camera: what the character is looking at, and which
// context buttons the display offers for it.

#include <cstdint>

#include "engine/core/component.h"
#include "engine/core/ref.h"

namespace engine {
class GameObject;
}

namespace game {

class PlayerController;

class Grabber : public engine::Component {
 public:
  /// Seconds between two looks at what is in front of the camera.
  static constexpr float kPickupPeriod = 0.1f;

  /// Metres.
  int32_t grabDistance = 20;
  /// Layers the view ray sees.
  int grabLayer = ~0;
  /// Layers the selfie focus ray sees.
  int focusLayer = ~0;
  /// Set by the character while it holds a body.
  bool IsGrabbing = false;

  /// Starts the pick-up check, ten times a second.
  void Start() override;

  /// The object whose collider the camera's forward ray hits first, or null.
  engine::GameObject* GetObjectInView() const;
  /// The object the selfie focuses on: the same ray, 200 m long, against focusLayer.
  engine::GameObject* GetObjecttoFocus() const;
  /// Shows the context buttons for what is in view (repeated by name).
  void CheckPickup();

  const engine::MethodTable& Methods() const override;

 private:
  /// The character this probe belongs to, or null (taken on the first frame).
  engine::Ref<PlayerController> owner_;
};

}  // namespace game
