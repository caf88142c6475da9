#pragma once
// A plane's flight controller. Only what the hand-off uses so far: switching the plane
// between flown and parked.

#include "engine/core/component.h"

namespace game {

class AviroControls : public engine::Component {
 public:
  /// The player flies this plane.
  bool active = false;

  /// Flown (true) or parked (false): gravity off while flown, the plane camera's target.
  void ActivatePlane(bool on);

  // The fire button of the plane controls (logs until the plane's weapons come).
  /// Fires the plane's rockets; also callable by name, so a release cancels it.
  void ShootRocket();
  const engine::MethodTable& Methods() const override;
};

}  // namespace game
