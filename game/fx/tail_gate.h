#pragma once
// A parking barrier: a player standing in front of it hears three beeps over two seconds
// before it lifts; it drops on the second check after the player has gone.

#include <cstdint>

#include "engine/core/component.h"
#include "game/fx/audio_manager.h"

namespace game {

class TailGate : public engine::Component {
 public:
  /// Beyond this signed angle (degrees, either side) the player stands beside the barrier.
  static constexpr float kFrontAngle = 104.0f;

  /// Checks counted toward opening (or closing).
  int32_t beeps = 0;
  bool tailGateOpen = false;
  /// Reach in metres from the point 1 m behind the barrier.
  float d = 0.0f;
  /// Played at each opening beep.
  AudioManager::Clip opensound;

  void Start() override;
  /// Eases the arm's scale toward lifted or down.
  void Update() override;

  const engine::MethodTable& Methods() const override;

 private:
  /// Every second: counts beeps toward opening or closing.
  void CheckPlayer();
  /// Counts one beep; returns the count before it.
  int32_t Beep();
};

}  // namespace game
