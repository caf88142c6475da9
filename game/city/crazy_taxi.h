#pragma once
// The taxi job's rider manager. Only the members the built systems use so far: the riders
// that wait while the player drives the taxi.

#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/core/transform.h"
#include "engine/physics/rigidbody.h"

namespace game {

class CrazyTaxi : public engine::Component {
 public:
  /// Riders placed when the player gets in.
  static constexpr int kRiders = 10;

  /// The taxi's body; set by the hub on entering.
  engine::Ref<engine::Rigidbody> taxiRB;
  /// Template of a waiting rider.
  std::string rider;
  /// Where riders may wait.
  std::vector<engine::Ref<engine::Transform>> RiderSpawnPoints;
  std::vector<engine::Ref<engine::Transform>> activatedPoints;
  std::vector<engine::Ref<engine::Transform>> currentRiders;
  /// Fares paid in a row.
  int32_t streak = 0;

  /// Places up to ten riders at distinct spawn points.
  void SpawnRiders();
  /// Destroys the waiting riders.
  void RemoveRiders();
};

}  // namespace game
