// The city at five stars: 25 pedestrians and two gangs, the scene's traffic on its lanes
// near the spawn, the police at the limiter's six officers and four cars, and a chasing
// helicopter, all after an invulnerable player, so nothing ends the chase. One iteration
// is a whole game frame at 60 frames a second with the 0.02 s physics step (steps,
// components, named calls, navigation, animation, visibility; no drawing). Beside it the
// bare physics step of the same world for the same simulated time.
//
//   cmake -S . -B build/release -G Ninja -DCMAKE_BUILD_TYPE=Release -DZANTRIO_BUILD_BENCH=ON
//   cmake --build build/release --target bench_city_five_stars
//   build/release/bench/bench_city_five_stars --benchmark_repetitions=5 --benchmark_report_aggregates_only=true

#include <benchmark/benchmark.h>

#include "engine/core/core.h"
#include "engine/core/game_object.h"
#include "engine/physics/physics_world.h"
#include "engine/storage/player_prefs.h"
#include "engine/testing/harness.h"
#include "game/city/ai_manager.h"
#include "game/city/follow_ai.h"
#include "game/city/police_helicopter.h"
#include "game/core/game_manager.h"
#include "game/core/progress_manager.h"
#include "game/player/player_controller.h"
#include "game/save/player_prefs_keys.h"
#include "game/scenes/build_scenes.h"
#include "game/scenes/city_scene.h"

namespace {

constexpr double kFrame = 1.0 / 60.0;

struct FiveStars {
  engine::testing::Harness h;
  game::GameManager* hub = nullptr;
  game::AIManager* police = nullptr;

  FiveStars() {
    game::RegisterBuild(h.engine());
    engine::GameObject* keep = engine::GameObject::Create("ProgressManager");
    keep->AddComponent<game::ProgressManager>();
    engine::DontDestroyOnLoad(keep);
    engine::PlayerPrefs::SetInt(game::MyPlayerPrefs::SessionCount, 1);  // no tutorial
    h.engine().LoadSceneNow(game::kCitySceneIndex);
    h.StepSeconds(8.0, kFrame);  // chunks in, the mesh built, people walking, traffic rolling
    hub = game::GameManager::Instance();
    police = game::AIManager::Instance();
    if (hub == nullptr || police == nullptr || !hub->player) return;
    // Nothing ends the chase: no damage, no arrest.
    hub->player->hmmm = true;
    police->hmm = true;
    for (int strikes : {1, 3, 6, 9, 15}) hub->WantedLevelUp(strikes);
    // One helicopter chases.
    while (police->activeHelis.size() > 1) {
      engine::Transform* extra = police->activeHelis.back().get();
      police->activeHelis.pop_back();
      if (extra != nullptr) engine::Destroy(extra->gameObject());
    }
    h.StepSeconds(6.0, kFrame);  // the limiter lets the police in
    // A helicopter taken away sends for its replacement a minute later: none comes here.
    police->CancelInvoke("SpawnOneHeli");
    hub->player->hmmm = true;
  }

  bool Ready() const { return hub != nullptr && police != nullptr && hub->wantedLevel == 5; }

  void Count(benchmark::State& state) const {
    int people = 0;
    for (engine::GameObject* o : engine::GameObject::FindGameObjectsWithTag("PPL")) people += o->activeInHierarchy() ? 1 : 0;
    int traffic = 0;
    for (const auto& car : police->aiCars) traffic += car && car->gameObject()->activeInHierarchy() ? 1 : 0;
    int popoCars = 0;
    for (const auto& car : police->popoCars) popoCars += car && car->gameObject()->activeInHierarchy() ? 1 : 0;
    int officers = 0;
    for (const auto& o : police->alivePolice) officers += o && o->gameObject()->activeInHierarchy() ? 1 : 0;
    int helis = 0;
    for (const auto& heli : police->activeHelis) helis += heli ? 1 : 0;
    state.counters["people"] = people;
    state.counters["officers"] = officers;
    state.counters["traffic"] = traffic;
    state.counters["policeCars"] = popoCars;
    state.counters["helis"] = helis;
  }
};

void BM_CityFiveStarsFrame(benchmark::State& state) {
  FiveStars city;
  if (!city.Ready()) {
    state.SkipWithError("no five-star chase");
    return;
  }
  for (auto _ : state) city.h.Step(1, kFrame);
  city.Count(state);
}
BENCHMARK(BM_CityFiveStarsFrame)->Unit(benchmark::kMicrosecond);

// The same world stepped by physics alone (same bodies and colliders, no components), at
// the frame's share of fixed steps.
void BM_CityFiveStarsPhysicsBaseline(benchmark::State& state) {
  FiveStars city;
  if (!city.Ready()) {
    state.SkipWithError("no five-star chase");
    return;
  }
  engine::PhysicsWorld& physics = city.h.engine().Module<engine::PhysicsWorld>();
  const float step = 0.02f;
  double pending = 0.0;
  engine::Engine::Scope scope(city.h.engine());
  for (auto _ : state) {
    for (pending += kFrame; pending >= step; pending -= step) physics.Simulate(step);
  }
  city.Count(state);
}
BENCHMARK(BM_CityFiveStarsPhysicsBaseline)->Unit(benchmark::kMicrosecond);

}  // namespace
