/*
 * Runs the waiting side of the taxi job, keeping two lists in step: the riders and the spawn
 * points they hold. A rider is parented to its point, and that link tells which point to free when
 * the rider is picked up, moved or removed. Each frame Update looks for a rider beside the stopped
 * taxi, hands its look to the passenger model and starts the sitting animation, then turns the
 * riders near the taxi toward it. Placing riders, adding one and choosing a destination are
 * separate calls made from outside.
 */
#include "game/city/crazy_taxi.h"

#include <algorithm>

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/core/time.h"
#include "engine/math/quaternion.h"
#include "game/city/rider_randomiser.h"
#include "game/city/taxi_fx.h"
#include "game/core/game_manager.h"
#include "game/vehicles/mobile_input_get.h"
#include "game/vehicles/vehicle_parent.h"

namespace game {

namespace {

using engine::Transform;
using engine::Vector3;

/// How fast a waiting rider turns toward the taxi.
constexpr float kTurnRate = 5.0f;

/// The look of a rider or a passenger model: on `root`'s first child, or on its first
/// child's first child.
RiderRandomiser* LookAt(const Transform* root, int depth) {
  // Depth 2 reaches a waiting rider's look and depth 1 the seated passenger's. A level without
  // children gives null.
  const Transform* at = root;
  for (int i = 0; i < depth && at != nullptr; ++i) at = at->childCount() > 0 ? at->GetChild(0) : nullptr;
  return at != nullptr ? at->gameObject()->GetComponent<RiderRandomiser>() : nullptr;
}

// Gives whichever car the player drives, taxi or not; DrivenTaxi adds the test for the job's own
// vehicle.
const Transform* DrivenCar() {
  const GameManager* hub = GameManager::Instance();
  if (hub == nullptr || !hub->InTheCar) return nullptr;
  const MobileInputGet* car = hub->carToDrive.get();
  return car != nullptr ? car->transform() : nullptr;
}

}  // namespace

TaxiFx* CrazyTaxi::DrivenTaxi() const {
  const GameManager* hub = GameManager::Instance();
  if (hub == nullptr || !hub->InTheCar) return nullptr;
  const MobileInputGet* car = hub->carToDrive.get();
  const VehicleParent* vehicle = car != nullptr ? car->vp.get() : nullptr;
  if (vehicle == nullptr || !vehicle->crazyTaxi) return nullptr;
  return vehicle->GetComponent<TaxiFx>();
}

bool CrazyTaxi::Activated(const Transform* point) const {
  return point != nullptr && std::any_of(activatedPoints.begin(), activatedPoints.end(),
                                         [point](const engine::Ref<Transform>& p) { return p.get() == point; });
}

void CrazyTaxi::Free(const Transform* point) {
  // Dead references go too, so a destroyed point does not linger in the list.
  std::erase_if(activatedPoints, [point](const engine::Ref<Transform>& p) { return !p || p.get() == point; });
}

bool CrazyTaxi::PlaceRider(Transform& point) {
  engine::GameObject* person = engine::Instantiate(rider, point.position(), engine::Quaternion::identity());
  if (person == nullptr) return false;
  // The parent must be the held point, because freeing reads it back from there.
  person->transform()->SetParent(&point);
  currentRiders.emplace_back(person->transform());
  activatedPoints.emplace_back(&point);
  return true;
}

void CrazyTaxi::SpawnRiders() {
  // Riders left from a stay that ended without a goodbye (a lost taxi) give their points back.
  RemoveRiders();
  std::vector<Transform*> free;
  for (const auto& point : RiderSpawnPoints) {
    if (point) free.push_back(point.get());
  }
  // A shortage only warns; the loop below then places one rider per live point and stops.
  if (free.size() < static_cast<size_t>(kRiders)) {
    engine::Log::Warning("CrazyTaxi: fewer than ten rider spawn points");
  }
  for (int i = 0; i < kRiders && !free.empty(); ++i) {
    const int index = engine::Random::Range(0, static_cast<int>(free.size()));
    engine::Log::Info(std::to_string(index));
    PlaceRider(*free[static_cast<size_t>(index)]);
    // Taking the chosen point out of the local list keeps two riders from sharing it.
    free.erase(free.begin() + index);
  }
}

void CrazyTaxi::RemoveRiders() {
  for (const auto& person : currentRiders) {
    if (Transform* t = person.get()) {
      // The point is freed first, while the rider's parent can still be read.
      Free(t->parent());
      engine::Destroy(t->gameObject());
    }
  }
  currentRiders.clear();
  engine::PruneDead(activatedPoints);
}

void CrazyTaxi::Update() {
  TaxiFx* taxi = DrivenTaxi();
  const Transform* car = DrivenCar();
  if (taxi == nullptr || car == nullptr) return;
  // Has to come before the distance loop, which uses each reference without a null test.
  engine::PruneDead(currentRiders);
  const engine::Rigidbody* body = taxiRB.get();
  // Without a body to measure, the taxi counts as stopped.
  const bool stopped = body == nullptr || body->velocity().magnitude() < kPickUpSpeed;
  if (stopped) {
    for (size_t i = 0; i < currentRiders.size(); ++i) {
      if (Vector3::Distance(car->position(), currentRiders[i]->position()) < kPickUpDistance) {
        // One passenger a ride: the job switches off until the next rider is due.
        PickUp(i, *taxi);
        break;
      }
    }
  }
  const float dt = engine::Time::deltaTime();
  for (const auto& person : currentRiders) {
    Transform* t = person.get();
    if (t == nullptr || t->childCount() == 0) continue;
    if (Vector3::Distance(car->position(), t->position()) >= kWatchDistance) continue;
    Vector3 toCar = car->position() - t->position();
    // Dropping the height difference keeps the figure upright when the taxi is above or below it.
    toCar.y = 0.0f;
    // With the taxi straight overhead no direction is left to look along.
    if (toCar.sqrMagnitude() < 1e-6f) continue;
    Transform* figure = t->GetChild(0);
    // At 0.02 s a frame the factor is 0.1, so a tenth of the remaining turn is made each frame and
    // the motion eases out.
    figure->SetRotation(engine::Quaternion::Slerp(figure->rotation(), engine::Quaternion::LookRotation(toCar), dt * kTurnRate));
  }
}

// Erases from currentRiders, so a caller looping over that list must stop afterwards. The look is
// copied to the seat before the rider is destroyed, and a missing look on either side skips only
// the copy.
void CrazyTaxi::PickUp(size_t index, TaxiFx& taxi) {
  Transform* person = currentRiders[index].get();
  pickUpPoint_ = person->parent();
  Free(person->parent());
  const RiderRandomiser* look = LookAt(person, 2);
  RiderRandomiser* seat = LookAt(taxi.passenger ? taxi.passenger->transform() : nullptr, 1);
  if (look != nullptr && seat != nullptr) {
    seat->SetVisuals(look->headId, look->eyeId, look->moustId, look->beardId, look->cloths);
  }
  currentRiders.erase(currentRiders.begin() + static_cast<std::ptrdiff_t>(index));
  engine::Destroy(person->gameObject());
  engine::Log::Info(std::to_string(index));
  taxi.PlaySittingAnimation();
}

void CrazyTaxi::SpawnOneRider() {
  const Transform* car = DrivenCar();
  int tries = 0;
  bool spawned = false;
  // Every failed pass counts as a try, whether the point is dead, held, too near the car or the
  // template makes nothing, so the loop ends after 16 failures at most.
  while (!spawned && tries < kSpawnTries && !RiderSpawnPoints.empty()) {
    const int index = engine::Random::Range(0, static_cast<int>(RiderSpawnPoints.size()));
    Transform* point = RiderSpawnPoints[static_cast<size_t>(index)].get();
    if (point == nullptr || Activated(point)) {
      ++tries;
      engine::Log::Info("Try: " + std::to_string(tries));
    } else if (car == nullptr || Vector3::Distance(point->position(), car->position()) > kMinSpawnDistance) {
      spawned = PlaceRider(*point);
      if (spawned) {
        engine::Log::Info("Rider Spawned");
      } else {
        ++tries;
      }
    } else {
      engine::Log::Info("Point was same " + point->gameObject()->name);
      ++tries;
    }
  }
  if (!spawned) engine::Log::Info("Could not spawn");
  // Runs even when no rider could be added, so distant riders still move closer.
  BringRidersNear();
}

void CrazyTaxi::BringRidersNear() {
  const GameManager* hub = GameManager::Instance();
  const PlayerController* character = hub != nullptr ? hub->player.get() : nullptr;
  if (character == nullptr) return;
  const Vector3 me = character->transform()->position();
  const Transform* car = DrivenCar();
  for (const auto& person : currentRiders) {
    Transform* t = person.get();
    if (t == nullptr || Vector3::Distance(t->position(), me) <= kNearDistance) continue;
    // Takes the first suitable point in list order, not the nearest. If none fits, the rider stays
    // where it is.
    for (const auto& candidate : RiderSpawnPoints) {
      Transform* point = candidate.get();
      if (point == nullptr || Vector3::Distance(point->position(), me) >= kNearDistance || Activated(point)) continue;
      if (car != nullptr && Vector3::Distance(point->position(), car->position()) <= kMinSpawnDistance) {
        engine::Log::Info("Point was same " + point->gameObject()->name);
        continue;
      }
      // The rider takes the new point along with it, so a pick-up frees the one it holds.
      Free(t->parent());
      t->SetParent(point);
      t->SetPosition(point->position());
      activatedPoints.emplace_back(point);
      engine::Log::Info("Moved : " + t->gameObject()->name);
      break;
    }
  }
}

Vector3 CrazyTaxi::ShowTaxiDestination() {
  std::vector<Transform*> choices;
  for (const auto& point : RiderSpawnPoints) {
    // Before the first pick-up there is no point to exclude, so every live point is a choice.
    if (point && point.get() != pickUpPoint_.get()) choices.push_back(point.get());
  }
  GameManager* hub = GameManager::Instance();
  if (choices.empty()) {
    engine::Log::Warning("CrazyTaxi: no destination other than the pick-up point");
    const Transform* car = DrivenCar();
    // With no choice the marker is left alone and the result is the car's own position, or this
    // object's when no car is driven.
    return car != nullptr ? car->position() : transform()->position();
  }
  const Transform* target = choices[static_cast<size_t>(engine::Random::Range(0, static_cast<int>(choices.size())))];
  if (hub != nullptr) {
    if (Transform* marker = hub->worldMarker.get()) marker->SetPosition(target->position());
    hub->ActivateMarker(true);
  }
  return target->position();
}

}  // namespace game
