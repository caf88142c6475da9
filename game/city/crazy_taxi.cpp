#include "game/city/crazy_taxi.h"

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/random.h"

namespace game {

void CrazyTaxi::SpawnRiders() {
  std::vector<engine::Ref<engine::Transform>> free;
  for (const auto& point : RiderSpawnPoints) {
    if (point) free.push_back(point);
  }
  if (free.size() < static_cast<size_t>(kRiders)) {
    engine::Log::Warning("CrazyTaxi: fewer than ten rider spawn points");
  }
  for (int i = 0; i < kRiders && !free.empty(); ++i) {
    const int index = engine::Random::Range(0, static_cast<int>(free.size()));
    engine::Log::Info(std::to_string(index));
    engine::Transform* point = free[static_cast<size_t>(index)].get();
    if (engine::GameObject* person = engine::Instantiate(rider, point->position(), engine::Quaternion::identity())) {
      person->transform()->SetParent(point);
      currentRiders.emplace_back(person->transform());
    }
    activatedPoints.emplace_back(point);
    free.erase(free.begin() + index);
  }
}

void CrazyTaxi::RemoveRiders() {
  for (const auto& person : currentRiders) {
    if (engine::Transform* t = person.get()) engine::Destroy(t->gameObject());
  }
  currentRiders.clear();
}

}  // namespace game
