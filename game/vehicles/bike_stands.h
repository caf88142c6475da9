#pragma once
// The side stands a parked bike leans on. They fold away while the bike keeps its own
// balance (the ride), and come down again when the balance is switched off.

#include <vector>

#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/core/ref.h"
#include "game/vehicles/vehicle_balance.h"
#include "game/vehicles/vehicle_step_order.h"

namespace game {

class BikeStands : public engine::Component {
 public:
  static constexpr int kExecutionOrder = vehicle_order::kRoot;

  engine::Ref<VehicleBalance> balance;
  std::vector<engine::Ref<engine::GameObject>> stands;

  void FixedUpdate() override;
};

}  // namespace game
