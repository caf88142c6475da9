#pragma once
// The spinning power-up the master puts on the map: it announces itself, and once taken
// and removed asks for the next one a minute later.

#include "engine/core/component.h"

namespace game {

class MPPowerUp : public engine::Component {
 public:
  /// Degrees a second about its own up axis.
  static constexpr float kSpinSpeed = 20.0f;
  /// Seconds after its removal until the next one.
  static constexpr float kNextDelay = 60.0f;

  void Awake() override;
  void Start() override;
  void Update() override;
  void OnDestroy() override;
};

}  // namespace game
