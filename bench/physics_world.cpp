// A city-sized physics step: 2,000 static boxes, 60 moving bodies, and 40 ray casts plus
// 20 overlap queries per step. Release build: the step should stay under 2 ms.
//
//   cmake -S . -B build/release -G Ninja -DCMAKE_BUILD_TYPE=Release -DZANTRIO_BUILD_BENCH=ON
//   cmake --build build/release --target bench_physics_world && build/release/bench/bench_physics_world

#include <benchmark/benchmark.h>

#include "engine/core/game_object.h"
#include "engine/core/scene.h"
#include "engine/physics/box_collider.h"
#include "engine/physics/physics.h"
#include "engine/physics/rigidbody.h"
#include "engine/physics/sphere_collider.h"
#include "engine/testing/harness.h"

namespace {

using namespace engine;

void BuildCity(RandomGenerator& random) {
  GameObject* ground = GameObject::Create("Ground");
  ground->transform()->SetPosition(Vector3(0, -0.5f, 0));
  ground->AddComponent<BoxCollider>()->SetSize(Vector3(1200, 1, 1200));
  // 2,000 buildings, props and kerbs on a 45 x 45 grid of 24 m blocks.
  int made = 0;
  for (int z = 0; z < 45 && made < 1999; ++z) {
    for (int x = 0; x < 45 && made < 1999; ++x, ++made) {
      GameObject* b = GameObject::Create("Block");
      const float h = random.Range(3.0f, 40.0f);
      b->transform()->SetPosition(Vector3(-540.0f + 24.0f * static_cast<float>(x), h * 0.5f,
                                          -540.0f + 24.0f * static_cast<float>(z)));
      b->AddComponent<BoxCollider>()->SetSize(Vector3(random.Range(6.0f, 14.0f), h, random.Range(6.0f, 14.0f)));
    }
  }
  // 60 bodies in the streets between the blocks, pushed around so they stay awake.
  for (int i = 0; i < 60; ++i) {
    GameObject* go = GameObject::Create("Body");
    go->transform()->SetPosition(Vector3(-528.0f + 24.0f * static_cast<float>(i % 40), 1.0f + 0.5f * static_cast<float>(i / 40),
                                         -528.0f + 24.0f * static_cast<float>(i / 2)));
    if (i % 2 == 0) {
      go->AddComponent<BoxCollider>()->SetSize(Vector3(2, 1.5f, 4));
    } else {
      go->AddComponent<SphereCollider>()->SetRadius(0.5f);
    }
    go->AddComponent<Rigidbody>()->SetMass(i % 2 == 0 ? 1200.0f : 5.0f);
  }
}

void BM_CityPhysicsStep(benchmark::State& state) {
  testing::Harness h;
  RandomGenerator random(7);
  BuildCity(random);
  PhysicsWorld& world = Physics::world();
  std::vector<Rigidbody*> bodies;
  for (GameObject* root : h.engine().activeScene()->GetRootGameObjects()) {
    if (auto* rb = root->GetComponent<Rigidbody>()) bodies.push_back(rb);
  }
  for (int i = 0; i < 50; ++i) world.Simulate(0.02f);  // settle
  int step = 0;
  int hits = 0;
  for (auto _ : state) {
    for (int r = 0; r < 40; ++r) {
      const Vector3 origin(random.Range(-550.0f, 550.0f), random.Range(1.0f, 20.0f), random.Range(-550.0f, 550.0f));
      const Vector3 dir(random.Range(-1.0f, 1.0f), random.Range(-0.3f, 0.1f), random.Range(-1.0f, 1.0f));
      RaycastHit hit;
      hits += Physics::Raycast(origin, dir, hit, 200.0f) ? 1 : 0;
    }
    for (int o = 0; o < 20; ++o) {
      const Vector3 center(random.Range(-550.0f, 550.0f), 2.0f, random.Range(-550.0f, 550.0f));
      hits += static_cast<int>(Physics::OverlapSphere(center, 10.0f).size());
    }
    // Keep the bodies driving about as cars and thrown props would.
    Rigidbody* pushed = bodies[static_cast<size_t>(step % static_cast<int>(bodies.size()))];
    pushed->AddForce(Vector3(random.Range(-5.0f, 5.0f), 2.0f, random.Range(-5.0f, 5.0f)), ForceMode::VelocityChange);
    world.Simulate(0.02f);
    ++step;
  }
  benchmark::DoNotOptimize(hits);
}
BENCHMARK(BM_CityPhysicsStep)->Unit(benchmark::kMillisecond);

}  // namespace
