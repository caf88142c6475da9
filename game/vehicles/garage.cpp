/*
 * Tracks the cars inside the trigger and keeps `parkedCar` at the id of the newest one. `Start`
 * reads the stored index, makes that car and enters it by hand; the trigger callbacks then
 * maintain `inside_`, where a car with several colliders has one entry and a count.
 * `SaveParkedCar` writes under the same key that `Start` reads, so a vehicle's id has to be an
 * index into the hub's car list to come back.
 */
#include "game/vehicles/garage.h"

#include <algorithm>
#include <string>

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/physics/collider.h"
#include "engine/storage/player_prefs.h"
#include "game/core/game_manager.h"
#include "game/save/player_prefs_keys.h"
#include "game/vehicles/garage_point.h"
#include "game/vehicles/ground_wait.h"
#include "game/vehicles/vehicle_parent.h"

namespace game {

void Garage::Start() {
  parkedCar = kEmpty;
  const int32_t stored = engine::PlayerPrefs::GetInt(MyPlayerPrefs::GarageKey(garageId), kEmpty);
  if (stored == kEmpty) return;
  const GameManager* hub = GameManager::Instance();
  const std::string key = MyPlayerPrefs::GarageKey(garageId);
  // The negative test comes before the cast, which would turn -1 into a huge index, and the bounds
  // test guards the lookups after it.
  if (hub == nullptr || stored < 0 || static_cast<size_t>(stored) >= hub->garageCars.size() ||
      hub->garageCars[static_cast<size_t>(stored)].empty() ||
      !gameObject()->engine().HasTemplate(hub->garageCars[static_cast<size_t>(stored)])) {
    engine::Log::Warning("Garage: stored car " + std::to_string(stored) + " under \"" + key +
                         "\" is not a garage car; the garage stays empty");
    return;
  }
  // The garage's point says where on the floor the car stands.
  const GaragePoint* point = GetComponentInChildren<GaragePoint>(true);
  // Without a point the car stands at the garage's own position.
  const engine::Transform* spot = point != nullptr ? point->transform() : transform();
  engine::GameObject* car =
      engine::Instantiate(hub->garageCars[static_cast<size_t>(stored)], spot->position(), spot->rotation());
  if (car == nullptr) {
    engine::Log::Warning("Garage: car " + std::to_string(stored) + " could not be made");
    return;
  }
  car->SetActive(true);
  // Still until the ground it stands on has streamed in.
  car->AddComponent<GroundWait>();
  if (auto* vehicle = car->GetComponent<VehicleParent>()) {
    // The copy is that garage car, so a later save writes it again.
    vehicle->id = stored;
    // The id must be set by now, since `Enter` copies it into `parkedCar`.
    Enter(*vehicle);
  }
}

VehicleParent* Garage::VehicleOf(const engine::Collider& other) {
  if (!other.CompareTag("Car")) return nullptr;
  // Only the direct parent is searched, not the ancestors above it.
  const engine::Transform* parent = other.transform()->parent();
  return parent != nullptr ? parent->gameObject()->GetComponent<VehicleParent>() : nullptr;
}

void Garage::Enter(VehicleParent& vehicle) {
  auto it = std::find_if(inside_.begin(), inside_.end(), [&](const Inside& i) { return i.vehicle.get() == &vehicle; });
  int colliders = 1;
  if (it != inside_.end()) {
    colliders = it->colliders + 1;
    inside_.erase(it);
  }
  // Appending makes it the newest: after A, B and another collider of A, A has count 2 and is the
  // one reported.
  inside_.push_back({engine::Ref<VehicleParent>(&vehicle), colliders});
  parkedCar = CarInside();
}

void Garage::OnTriggerEnter(engine::Collider& other) {
  if (VehicleParent* vehicle = VehicleOf(other)) Enter(*vehicle);
}

void Garage::OnTriggerExit(engine::Collider& other) {
  VehicleParent* vehicle = VehicleOf(other);
  if (vehicle == nullptr) return;
  auto it = std::find_if(inside_.begin(), inside_.end(), [&](const Inside& i) { return i.vehicle.get() == vehicle; });
  // The car counts as gone only when its last counted collider has left.
  if (it != inside_.end() && --it->colliders <= 0) inside_.erase(it);
  std::erase_if(inside_, [](const Inside& i) { return !i.vehicle; });
  parkedCar = CarInside();
}

int32_t Garage::CarInside() const {
  for (auto it = inside_.rbegin(); it != inside_.rend(); ++it) {
    if (const VehicleParent* vehicle = it->vehicle.get()) return vehicle->id;
  }
  return kEmpty;
}

// With no entries the public `parkedCar` is written as it stands; otherwise the id is worked out
// anew from the list.
void Garage::SaveParkedCar() const {
  // A car destroyed while parked never left through the trigger.
  engine::PlayerPrefs::SetInt(MyPlayerPrefs::GarageKey(garageId), inside_.empty() ? parkedCar : CarInside());
}

}  // namespace game
