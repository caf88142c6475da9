#pragma once
// Plays the sound on its object when an animation or a button asks by name.

#include "engine/core/component.h"

namespace game {

class MyPlane : public engine::Component {
 public:
  /// Plays this object's audio source.
  void PlaySound();

  const engine::MethodTable& Methods() const override;
};

}  // namespace game
