#pragma once
// The helicopter's follow camera. Only what the hand-off uses so far: what it follows.

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/core/transform.h"

namespace game {

class CameraSmoothFollow : public engine::Component {
 public:
  /// The driven helicopter's camera point; set by the hub.
  engine::Ref<engine::Transform> target;
};

}  // namespace game
