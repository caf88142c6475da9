#include "game/vehicles/vehicle_parent.h"

#include <string>

#include "engine/core/game_object.h"
#include "engine/core/log.h"

namespace game {

void VehicleParent::TakeDamage(int32_t damage) {
  // Health, wrecks and explosions come with vehicle damage.
  engine::Log::Info("VehicleParent: " + gameObject()->name + " takes " + std::to_string(damage) +
                    "; vehicle damage is not in this build yet");
}

}  // namespace game
