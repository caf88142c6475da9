#pragma once
// A police car's roof lights: the red and the blue one take turns.

#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/core/ref.h"

namespace game {

class SirenLights : public engine::Component {
 public:
  /// Seconds each light stays on.
  float period = 0.25f;
  engine::Ref<engine::GameObject> red, blue;

  void Update() override;

 private:
  float clock_ = 0.0f;
};

}  // namespace game
