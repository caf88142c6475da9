#pragma once
// The helicopter's engine sound: louder and higher as the engine force rises.

#include "engine/core/component.h"
#include "engine/core/ref.h"

namespace game {

class HeliController;

class HeliSounds : public engine::Component {
 public:
  /// Volume at full force.
  float volumeScale = 0.5f;
  /// Engine force / full force, as last read.
  float _heliEngineForceValue = 0.0f;
  /// The helicopter (on the parent).
  engine::Ref<HeliController> _heli;

  void Awake() override;
  /// Volume and pitch of the own audio source from the engine.
  void Update() override;
};

}  // namespace game
