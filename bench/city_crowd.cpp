// The city's crowd: frames of the booted city with its people settled at the spawn (25
// pedestrians, two gangs, the idle people and the shopkeeper; no police, the traffic
// taken off the roads),
// beside a baseline of the bare crowd update of the same agents plus the bare physics
// step of the same world, and the rebuilds of the walkable mesh: from nothing, and the
// one a chunk load causes.
//
//   cmake -S . -B build/release -G Ninja -DCMAKE_BUILD_TYPE=Release -DZANTRIO_BUILD_BENCH=ON
//   cmake --build build/release --target bench_city_crowd
//   build/release/bench/bench_city_crowd --benchmark_repetitions=5 --benchmark_report_aggregates_only=true

#include <benchmark/benchmark.h>

#include "engine/core/core.h"
#include "engine/core/game_object.h"
#include "engine/core/scene.h"
#include "engine/nav/nav_mesh_agent.h"
#include "engine/nav/nav_mesh_surface.h"
#include "engine/nav/nav_world.h"
#include "engine/physics/physics_world.h"
#include "engine/storage/player_prefs.h"
#include "engine/testing/harness.h"
#include "game/city/ai_manager.h"
#include "game/city/car_ai.h"
#include "game/city/man_ai.h"
#include "game/core/game_manager.h"
#include "game/core/progress_manager.h"
#include "game/save/player_prefs_keys.h"
#include "game/scenes/build_scenes.h"
#include "game/scenes/city_scene.h"

namespace {

constexpr double kFrame = 1.0 / 60.0;

struct Crowd {
  engine::testing::Harness h;
  game::AIManager* population = nullptr;

  Crowd() {
    game::RegisterBuild(h.engine());
    engine::GameObject* keep = engine::GameObject::Create("ProgressManager");
    keep->AddComponent<game::ProgressManager>();
    engine::DontDestroyOnLoad(keep);
    engine::PlayerPrefs::SetInt(game::MyPlayerPrefs::SessionCount, 1);  // no tutorial
    h.engine().LoadSceneNow(game::kCitySceneIndex);
    h.StepSeconds(8.0, kFrame);  // chunks in, the mesh built, people walking
    population = game::AIManager::Instance();
    RemoveTraffic();
  }

  // The crowd alone: the traffic the scene's spawners made, and the car on its agent route,
  // go before anything is measured.
  void RemoveTraffic() {
    if (population != nullptr) {
      for (const engine::Ref<engine::Transform>& car : population->aiCars) {
        if (car) engine::Destroy(car->gameObject());
      }
    }
    if (const engine::Scene* scene = h.engine().activeScene()) {
      for (engine::GameObject* root : scene->GetRootGameObjects()) {
        for (game::Car_AI* car : root->GetComponentsInChildren<game::Car_AI>(true)) engine::Destroy(car->gameObject());
      }
    }
    h.Step(1, kFrame);
  }

  void Count(benchmark::State& state) const {
    int active = 0, onMesh = 0;
    for (engine::GameObject* object : engine::GameObject::FindGameObjectsWithTag("PPL")) {
      if (!object->activeInHierarchy()) continue;
      ++active;
      const auto* agent = object->GetComponent<engine::NavMeshAgent>();
      onMesh += agent != nullptr && agent->isOnNavMesh() ? 1 : 0;
    }
    state.counters["people"] = active;
    state.counters["onMesh"] = onMesh;
  }
};

void BM_CityCrowdFrame(benchmark::State& state) {
  Crowd crowd;
  const engine::PhysicsWorld& physics = crowd.h.engine().Module<engine::PhysicsWorld>();
  const uint64_t rebuilds = physics.bodyRebuilds();
  for (auto _ : state) crowd.h.Step(1, kFrame);
  crowd.Count(state);
  // Bodies remade from their colliders over the measured frames (people replaced, not
  // writes that leave a collider as it was).
  state.counters["bodyRebuilds"] = static_cast<double>(physics.bodyRebuilds() - rebuilds);
}
BENCHMARK(BM_CityCrowdFrame)->Unit(benchmark::kMicrosecond);

// The same city with every person switched off and the manager's timers stopped: what
// the rest of the city costs a frame.
void BM_CityFrameWithoutPeople(benchmark::State& state) {
  Crowd crowd;
  crowd.population->CancelInvoke();
  for (engine::GameObject* object : engine::GameObject::FindGameObjectsWithTag("PPL")) object->SetActive(false);
  crowd.h.Step(10, kFrame);
  for (auto _ : state) crowd.h.Step(1, kFrame);
  crowd.Count(state);
}
BENCHMARK(BM_CityFrameWithoutPeople)->Unit(benchmark::kMicrosecond);

// The same agents moved by the crowd alone, and the same world stepped by physics alone,
// at the frame's share of fixed steps.
void BM_CityCrowdBaseline(benchmark::State& state) {
  Crowd crowd;
  engine::NavWorld& nav = crowd.h.engine().Module<engine::NavWorld>();
  engine::PhysicsWorld& physics = crowd.h.engine().Module<engine::PhysicsWorld>();
  const float step = 0.02f;
  double pending = 0.0;
  engine::Engine::Scope scope(crowd.h.engine());
  for (auto _ : state) {
    nav.Update(static_cast<float>(kFrame));
    for (pending += kFrame; pending >= step; pending -= step) physics.Simulate(step);
  }
  crowd.Count(state);
}
BENCHMARK(BM_CityCrowdBaseline)->Unit(benchmark::kMicrosecond);

// The mesh of every loaded chunk built from nothing (no tile kept from a build before).
void BM_CityNavRebuild(benchmark::State& state) {
  Crowd crowd;
  engine::NavWorld& nav = crowd.h.engine().Module<engine::NavWorld>();
  engine::Engine::Scope scope(crowd.h.engine());
  for (auto _ : state) {
    nav.tileCache().Clear();
    nav.MarkDirty();
    nav.EnsureBuilt();
  }
}
BENCHMARK(BM_CityNavRebuild)->Unit(benchmark::kMillisecond)->Iterations(5);

// A chunk loads or unloads: the walkable ground nearest the player comes and goes in
// turn, each change marks the surfaces changed and the next use rebuilds the mesh.
void BM_CityNavChunkChange(benchmark::State& state) {
  Crowd crowd;
  engine::NavWorld& nav = crowd.h.engine().Module<engine::NavWorld>();
  engine::Engine::Scope scope(crowd.h.engine());
  const game::GameManager* hub = game::GameManager::Instance();
  engine::GameObject* ground = nullptr;
  float nearest = 0.0f;
  std::vector<engine::NavMeshSurface*> surfaces;
  if (const engine::Scene* scene = crowd.h.engine().activeScene()) {
    for (engine::GameObject* root : scene->GetRootGameObjects()) {
      for (engine::NavMeshSurface* surface : root->GetComponentsInChildren<engine::NavMeshSurface>()) {
        surfaces.push_back(surface);
      }
    }
  }
  for (engine::NavMeshSurface* surface : surfaces) {
    const float d = hub != nullptr ? hub->DistanceFromPlayer(surface->transform()->position()) : 0.0f;
    if (ground == nullptr || d < nearest) {
      ground = surface->gameObject();
      nearest = d;
    }
  }
  if (ground == nullptr) {
    state.SkipWithError("no walkable surface in the city");
    return;
  }
  for (auto _ : state) {
    ground->SetActive(!ground->activeSelf());
    nav.EnsureBuilt();
  }
  state.counters["reused"] = nav.tileCache().reused();
  state.counters["built"] = nav.tileCache().built();
}
BENCHMARK(BM_CityNavChunkChange)->Unit(benchmark::kMillisecond)->Iterations(6);

}  // namespace
