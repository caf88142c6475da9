/*
 * Helpers that work on two different sets of objects: SetNamesandIds and SetID walk `cars` and
 * skip empty entries, while RenameRagdoll walks this object's own hierarchy.
 */
#include "game/core/name_cars.h"

#include <algorithm>
#include <string>

#include "engine/core/log.h"
#include "game/vehicles/vehicle_parent.h"

namespace game {

void NameCars::SetNamesandIds() {
  for (const engine::Ref<engine::GameObject>& entry : cars) {
    const engine::GameObject* car = entry.get();
    if (car == nullptr) continue;
    // The first underscore decides: "Taxi_Red_2" logs "Red_2 index: 4", where 4 is the
    // underscore's position in the name.
    const size_t at = car->name.find('_');
    if (at == std::string::npos) continue;
    engine::Log::Info(car->name.substr(at + 1) + " index: " + std::to_string(at));
  }
}

void NameCars::SetID() {
  // Skipped entries still use up their index: with slot 1 empty, slots 0 and 2 get ids 0 and 2.
  for (size_t i = 0; i < cars.size(); ++i) {
    const engine::GameObject* car = cars[i].get();
    VehicleParent* vehicle = car != nullptr ? car->GetComponent<VehicleParent>() : nullptr;
    if (vehicle != nullptr) vehicle->id = static_cast<int>(i);
  }
}

void NameCars::RenameRagdoll() {
  gameObject()->ForEachInHierarchy([](engine::GameObject& part) {
    std::replace(part.name.begin(), part.name.end(), '_', ':');
    engine::Log::Info(part.name);
  });
}

}  // namespace game
