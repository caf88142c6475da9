#pragma once
// The taxi job's rider manager: riders wait at spawn points while the player drives a taxi,
// and stopping beside one starts a ride to one of the other points.

#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/core/transform.h"
#include "engine/math/vector3.h"
#include "engine/physics/rigidbody.h"

namespace game {

class TaxiFx;

class CrazyTaxi : public engine::Component {
 public:
  /// Riders placed when the player gets in.
  static constexpr int kRiders = 10;
  /// Closer than this, and slower than kPickUpSpeed, the taxi takes a rider.
  static constexpr float kPickUpDistance = 7.0f;
  static constexpr float kPickUpSpeed = 1.0f;
  /// Riders this near the taxi turn to face it.
  static constexpr float kWatchDistance = 40.0f;
  /// A new rider never appears this close to the taxi.
  static constexpr float kMinSpawnDistance = 10.0f;
  /// Riders farther than this from the player are brought nearer.
  static constexpr float kNearDistance = 400.0f;
  /// Tries of SpawnOneRider before it gives up.
  static constexpr int kSpawnTries = 16;

  /// The taxi's body; set by the taxi and by the hub on entering.
  engine::Ref<engine::Rigidbody> taxiRB;
  /// Template of a waiting rider (its child's child carries the look).
  std::string rider;
  /// Where riders may wait; also the destinations.
  std::vector<engine::Ref<engine::Transform>> RiderSpawnPoints;
  /// Points a waiting rider holds (each rider is a child of the point it holds).
  std::vector<engine::Ref<engine::Transform>> activatedPoints;
  /// The waiting riders.
  std::vector<engine::Ref<engine::Transform>> currentRiders;
  /// Fares paid in a row.
  int32_t streak = 0;

  /// Places up to ten riders at distinct spawn points (the riders of an earlier stay go).
  void SpawnRiders();
  /// Destroys the waiting riders and frees their points.
  void RemoveRiders();
  /// One more rider at a free point away from the taxi (16 tries), then far riders are
  /// brought nearer.
  void SpawnOneRider();
  /// Moves every rider more than 400 m from the player to a free point nearer him.
  void BringRidersNear();
  /// Puts the world marker on a spawn point other than the last pick-up's and returns
  /// its position.
  engine::Vector3 ShowTaxiDestination();
  /// The point the last rider was picked up at.
  engine::Transform* pickUpPoint() const { return pickUpPoint_.get(); }

  void Update() override;

 private:
  /// The driven taxi's fittings, or null when the player drives no taxi of the job.
  TaxiFx* DrivenTaxi() const;
  /// A rider at `point`, holding it; false when the template made nothing.
  bool PlaceRider(engine::Transform& point);
  bool Activated(const engine::Transform* point) const;
  void Free(const engine::Transform* point);
  /// Takes the rider at `index` into the taxi.
  void PickUp(size_t index, TaxiFx& taxi);

  engine::Ref<engine::Transform> pickUpPoint_;
};

}  // namespace game
