// One frame of the engine core under a city-sized load: 10,000 components that update,
// 10,000 pending named calls (about 170 of them due each frame) and 1,000 routines.
//
//   cmake -S . -B build/release -G Ninja -DCMAKE_BUILD_TYPE=Release -DZANTRIO_BUILD_BENCH=ON
//   cmake --build build/release --target bench_core_frame && build/release/bench/bench_core_frame

#include <benchmark/benchmark.h>

#include "engine/core/core.h"
#include "engine/testing/harness.h"

namespace {

using namespace engine;

class Spinner : public Component {
 public:
  float angle = 0.0f;
  int ticks = 0;
  void Update() override { angle += 90.0f * Time::deltaTime(); }
  void Tick() { ++ticks; }
  Routine EveryFrame() {
    for (;;) {
      angle += 1.0f;
      co_await NextFrame();
    }
  }
  Routine Now_And_Then() {
    for (;;) {
      ++ticks;
      co_await WaitForSeconds(0.1f);
    }
  }
  const MethodTable& Methods() const override {
    static const MethodTable table = MethodTable::Of<Spinner>("Spinner", {{"Tick", &Spinner::Tick}});
    return table;
  }
};

void BM_CoreFrame(benchmark::State& state) {
  testing::Harness h;
  std::vector<Spinner*> spinners;
  for (int i = 0; i < 100; ++i) {
    GameObject* block = GameObject::Create("Block " + std::to_string(i));
    for (int k = 0; k < 100; ++k) {
      GameObject* go = GameObject::Create("Spinner", block->transform());
      spinners.push_back(go->AddComponent<Spinner>());
    }
  }
  for (size_t i = 0; i < spinners.size(); ++i) {
    spinners[i]->InvokeRepeating("Tick", Random::Range(0.0f, 1.0f), 1.0f);
    if (i % 10 == 0) spinners[i]->StartCoroutine(i % 20 == 0 ? spinners[i]->EveryFrame() : spinners[i]->Now_And_Then());
  }
  h.Step(2);
  for (auto _ : state) h.Step(1, 1.0 / 60.0);
  state.counters["pending_calls"] = static_cast<double>(h.engine().scheduler().pendingCount());
  state.counters["routines"] = static_cast<double>(h.engine().routines().activeCount());
}
BENCHMARK(BM_CoreFrame)->Unit(benchmark::kMicrosecond);

}  // namespace
