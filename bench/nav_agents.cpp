// 80 navigation agents walking a city-block mesh: one crowd update per iteration.
// Release build: the update should stay under 1 ms.
//
//   cmake -S . -B build/release -G Ninja -DCMAKE_BUILD_TYPE=Release -DZANTRIO_BUILD_BENCH=ON
//   cmake --build build/release --target bench_nav_agents && build/release/bench/bench_nav_agents

#include <benchmark/benchmark.h>

#include "engine/core/game_object.h"
#include "engine/nav/nav_mesh_agent.h"
#include "engine/nav/nav_mesh_builder.h"
#include "engine/nav/nav_mesh_surface.h"
#include "engine/nav/nav_world.h"
#include "engine/physics/box_collider.h"
#include "engine/testing/harness.h"

namespace {

using namespace engine;

void BM_NavAgentsUpdate(benchmark::State& state) {
  testing::Harness h;
  RandomGenerator random(11);
  GameObject* ground = GameObject::Create("Ground");
  ground->transform()->SetPosition(Vector3(0, -0.5f, 0));
  ground->AddComponent<BoxCollider>()->SetSize(Vector3(240, 1, 240));
  ground->AddComponent<NavMeshSurface>();
  // Blocks of 12 m on a 20 m grid leave 8 m streets.
  for (int z = 0; z < 11; ++z) {
    for (int x = 0; x < 11; ++x) {
      GameObject* b = GameObject::Create("Block");
      b->transform()->SetPosition(Vector3(-100.0f + 20.0f * static_cast<float>(x), 5.0f,
                                          -100.0f + 20.0f * static_cast<float>(z)));
      b->AddComponent<BoxCollider>()->SetSize(Vector3(12, 10, 12));
    }
  }
  NavWorld& nav = h.engine().Module<NavWorld>();
  NavMeshBuilder::Build();
  auto streetPoint = [&]() {
    return Vector3(-110.0f + 20.0f * static_cast<float>(random.Range(0, 12)), 0.0f, random.Range(-110.0f, 110.0f));
  };
  std::vector<NavMeshAgent*> agents;
  for (int i = 0; i < 80; ++i) {
    GameObject* go = GameObject::Create("Walker");
    go->transform()->SetPosition(streetPoint());
    auto* agent = go->AddComponent<NavMeshAgent>();
    agent->SetSpeed(random.Range(1.5f, 7.0f));
    agent->SetDestination(streetPoint());
    agents.push_back(agent);
  }
  for (int i = 0; i < 30; ++i) nav.Update(1.0f / 60.0f);
  int frame = 0;
  for (auto _ : state) {
    nav.Update(1.0f / 60.0f);
    // A few walkers a frame pick a new target, as the people of the city do.
    NavMeshAgent* a = agents[static_cast<size_t>(frame % 80)];
    if (frame % 8 == 0) a->SetDestination(streetPoint());
    ++frame;
  }
  int placed = 0;
  for (NavMeshAgent* a : agents) placed += a->isOnNavMesh() ? 1 : 0;
  state.counters["agents_on_mesh"] = placed;
}
BENCHMARK(BM_NavAgentsUpdate)->Unit(benchmark::kMillisecond);

}  // namespace
