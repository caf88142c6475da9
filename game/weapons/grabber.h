#pragma once
// The context probe on the look camera: what the character is looking at. Only the
// members the built systems use so far.

#include <cstdint>

#include "engine/core/component.h"

namespace engine {
class GameObject;
}

namespace game {

class Grabber : public engine::Component {
 public:
  /// Metres.
  int32_t grabDistance = 20;
  /// Layers the view ray sees.
  int grabLayer = ~0;

  /// The object whose collider the camera's forward ray hits first, or null.
  engine::GameObject* GetObjectInView() const;
};

}  // namespace game
