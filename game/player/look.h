#pragma once
// Turns touch input into the view direction on the character's look camera. Only the
// sensitivity members the built systems use so far.

#include "engine/core/component.h"

namespace game {

class Look : public engine::Component {
 public:
  /// The sensitivity taken at initialisation; slow motion returns to it.
  float iniSensitivity = 0.0f;
  /// Touch sensitivity.
  float sensitivity = 10.0f;

  void Start() override { InitializeSensitivity(); }

  /// Takes the stored setting when there is one, then remembers it as the initial value.
  void InitializeSensitivity();
};

}  // namespace game
