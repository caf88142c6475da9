/*
 * Shows the stands while `balance` is missing or disabled, hides them otherwise, and touches only
 * those that differ.
 */
#include "game/vehicles/bike_stands.h"

namespace game {

void BikeStands::FixedUpdate() {
  const VehicleBalance* keeper = balance.get();
  const bool down = keeper == nullptr || !keeper->enabled();
  for (const engine::Ref<engine::GameObject>& s : stands) {
    engine::GameObject* stand = s.get();
    if (stand != nullptr && stand->activeSelf() != down) stand->SetActive(down);
  }
}

}  // namespace game
