/*
 * Makes at most one car in Awake and finishes in Start, which gives the driver its waypoint and
 * destroys the spawner. A first template with the fixed prefix skips both the percent roll and the
 * weights. Otherwise the roll decides whether a car appears, and a draw below the total weight
 * decides which.
 */
#include "game/city/car_spawner.h"

#include <algorithm>
#include <climits>

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/random.h"
#include "game/city/follow_ai.h"

namespace game {

namespace {
constexpr const char* kAlwaysPrefix = "30";
}  // namespace

int32_t CarSpawner::TotalChance() const {
  int64_t total = 0;
  // Summed in 64 bits so that large weights cannot overflow before the cap is applied.
  for (int32_t w : spawnChances) total += std::max(w, 0);
  return static_cast<int32_t>(std::min<int64_t>(total, INT32_MAX));
}

int CarSpawner::PickIndex(int32_t r) const {
  // Only templates with a weight take part; each gets exactly its weight's share of the draws.
  const size_t n = std::min(spawnChances.size(), cars.size());
  int64_t below = 0;
  for (size_t i = 0; i < n; ++i) {
    const int64_t w = std::max(spawnChances[i], 0);
    // With weights 50, 0, 30 the total is 80: draws 0 to 49 give index 0, draws 50 to 79 give
    // index 2, and index 1 is never picked.
    if (w > 0 && r < below + w) return static_cast<int>(i);
    below += w;
  }
  return -1;
}

void CarSpawner::Awake() {
  if (cars.empty()) {
    engine::Log::Warning("CarSpawner: " + gameObject()->name + " has no car templates");
    return;
  }
  if (cars.front().rfind(kAlwaysPrefix, 0) == 0) {
    std::vector<engine::Transform*> spots{transform()};
    for (engine::Transform* t : gameObject()->GetComponentsInChildren<engine::Transform>(true)) {
      // The spawner's own spot is already first in the list; skipping it here keeps the odds equal
      // for every spot.
      if (t != transform()) spots.push_back(t);
    }
    const engine::Transform* at = spots[static_cast<size_t>(engine::Random::Range(0, static_cast<int>(spots.size())))];
    engine::Instantiate(cars.front(), at->position(), at->rotation());
    return;
  }
  // The draw is 0 to 99, so 70 passes 70 draws in 100, 0 passes none and 100 passes all.
  if (engine::Random::Range(0, 100) >= spawnChance) return;
  const int32_t total = TotalChance();
  if (total <= 0) {
    engine::Log::Warning("CarSpawner: " + gameObject()->name + " has no weighted car; nothing made");
    return;
  }
  const int i = PickIndex(engine::Random::Range(0, total));
  if (i < 0) return;
  engine::GameObject* car =
      engine::Instantiate(cars[static_cast<size_t>(i)], transform()->position(), transform()->rotation());
  if (car == nullptr) {
    engine::Log::Warning("CarSpawner: no template " + cars[static_cast<size_t>(i)]);
    return;
  }
  if (aiTarget) {
    FollowAI* driver = car->GetComponent<FollowAI>();
    ai = driver != nullptr ? driver : car->AddComponent<FollowAI>();
  }
}

void CarSpawner::Start() {
  if (FollowAI* driver = ai.get(); driver != nullptr && aiTarget) {
    driver->target = aiTarget;
    driver->resetReverseCount = -1;
  }
  engine::Destroy(gameObject());
}

void CarSpawner::ResetChances() { std::fill(spawnChances.begin(), spawnChances.end(), 50); }

}  // namespace game
