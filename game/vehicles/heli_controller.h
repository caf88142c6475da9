#pragma once
// Flies the player's helicopter. Only what the built systems use so far: the character's
// door trigger recognises a helicopter by this component on the door's parent, and the hub
// hands it the controls and points the follow camera at its camera point.

#include "engine/core/component.h"
#include "engine/core/log.h"
#include "engine/core/ref.h"
#include "engine/core/transform.h"

namespace game {

class HeliController : public engine::Component {
 public:
  /// The player flies this helicopter (set and cleared by the hub).
  bool EnableControls = false;
  /// The point the helicopter camera follows.
  engine::Ref<engine::Transform> camTarget;

  /// The rocket button of the helicopter controls (logs until the helicopter's weapons come).
  void ShootRocket() { engine::Log::Info("HeliController: the helicopter has no rockets yet"); }
};

}  // namespace game
