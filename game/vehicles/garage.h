#pragma once
// A garage: a trigger volume that remembers which car stands in it. At a save the car
// is written to the device, and the next city start puts a fresh copy of it there.

#include <cstdint>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/ref.h"

namespace game {

class VehicleParent;

class Garage : public engine::Component {
 public:
  /// No car parked.
  static constexpr int32_t kEmpty = 399;

  int32_t garageId = 0;
  /// Index into the hub's garage cars, or kEmpty.
  int32_t parkedCar = kEmpty;

  /// Brings back the car stored for this garage.
  void Start() override;
  void OnTriggerEnter(engine::Collider& other) override;
  void OnTriggerExit(engine::Collider& other) override;

  /// Writes the parked car under the garage's key.
  void SaveParkedCar() const;
  /// The last car to come in that is still inside (a destroyed one drops out), or kEmpty.
  int32_t CarInside() const;

 private:
  struct Inside {
    engine::Ref<VehicleParent> vehicle;
    int colliders = 0;
  };
  /// The vehicle a "Car" collider belongs to (on its parent), or null.
  static VehicleParent* VehicleOf(const engine::Collider& other);
  void Enter(VehicleParent& vehicle);
  /// Cars inside, in the order they came in.
  std::vector<Inside> inside_;
};

}  // namespace game
