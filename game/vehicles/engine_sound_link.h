#pragma once
// Turns the vehicle's speed, engine pitch, throttle, shifting and reversing into the
// inputs of the engine-sound component on the same object, every frame.

#include "game/vehicles/engine_sound_link_base.h"

namespace game {

class EngineSoundLink : public EngineSoundLinkBase {
 public:
  /// Whether the gas pedal lifts while the gearbox shifts.
  enum class ReleaseGasPedalAtShifting { True = 0, False = 1 };

  ReleaseGasPedalAtShifting releaseGasPedalAtShifting = ReleaseGasPedalAtShifting::True;

  /// Toggles whether the pedal lifts while shifting.
  void ShiftType();

  const engine::MethodTable& Methods() const override;

 protected:
  bool ThrottlePressed(const VehicleParent& vehicle, bool shifting) const override;
};

}  // namespace game
