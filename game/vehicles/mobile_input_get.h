#pragma once
// The drive bridge between the player's car controls and a vehicle. Only the members
// the built systems use so far.

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "game/vehicles/vehicle_parent.h"

namespace game {

class MobileInputGet : public engine::Component {
 public:
  /// The vehicle on the same object, taken when the object is created.
  engine::Ref<VehicleParent> vp;

  void Awake() override { vp = GetComponent<VehicleParent>(); }
};

}  // namespace game
