#pragma once
// The lighter engine-sound link for phones: the same inputs as EngineSoundLink, with the
// pedal always lifting while the gearbox shifts.

#include "game/vehicles/engine_sound_link_base.h"

namespace game {

class EngineSoundLinkMobile : public EngineSoundLinkBase {
 protected:
  bool ThrottlePressed(const VehicleParent& vehicle, bool shifting) const override;
};

}  // namespace game
