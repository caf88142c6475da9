// A frame of 1,000 culled props around a turning player (each checked every 0.05 s, some
// switching off and on with their low-detail models), beside the same frame with 1,000
// components repeating an empty named call every 0.05 s: what the culling itself costs.
//
//   cmake -S . -B build/release -G Ninja -DCMAKE_BUILD_TYPE=Release -DZANTRIO_BUILD_BENCH=ON
//   cmake --build build/release --target bench_prop_culling
//   build/release/bench/bench_prop_culling --benchmark_repetitions=5 --benchmark_report_aggregates_only=true

#include <benchmark/benchmark.h>

#include <string>

#include "engine/core/core.h"
#include "engine/core/game_object.h"
#include "engine/core/random.h"
#include "engine/testing/harness.h"
#include "game/core/game_manager.h"
#include "game/fx/object_culler.h"
#include "game/player/player_controller.h"

namespace {

constexpr double kFrame = 1.0 / 60.0;
constexpr int kProps = 1000;
constexpr float kSpread = 150.0f;

/// Repeats a call that does nothing, on the same period as the culler.
class EmptyCall : public engine::Component {
 public:
  void Start() override { InvokeRepeating("Nothing", game::ObjectCuller::kPeriod, game::ObjectCuller::kPeriod); }
  void Nothing() {}
  const engine::MethodTable& Methods() const override {
    static const engine::MethodTable table =
        engine::MethodTable::Of<EmptyCall>("EmptyCall", {{"Nothing", &EmptyCall::Nothing}});
    return table;
  }
};

/// The hub and a player, and nothing else of the city.
struct Rig {
  engine::testing::Harness h{engine::testing::HarnessOptions{7}};
  engine::GameObject* body = nullptr;
  bool turn_ = true;

  explicit Rig(bool turning) : turn_(turning) {
    h.engine().log().SetEcho(false);
    engine::GameObject* hubObject = engine::GameObject::Create("GameManager");
    auto* hub = hubObject->AddComponent<game::GameManager>();
    body = engine::GameObject::Create("Player");
    auto* player = body->AddComponent<game::PlayerController>();
    player->SetEnabled(false);
    hub->player = player;
    hub->SetEnabled(false);
  }

  /// `kProps` objects scattered round the player, each with a component made by `add`.
  template <class Add>
  void Scatter(Add&& add) {
    for (int i = 0; i < kProps; ++i) {
      engine::GameObject* prop = engine::GameObject::Create("Prop " + std::to_string(i));
      prop->transform()->SetPosition(engine::Vector3(engine::Random::Range(-kSpread, kSpread), 0.0f,
                                                     engine::Random::Range(-kSpread, kSpread)));
      add(*prop, i);
    }
    h.Step(2, kFrame);
  }

  void Frame() {
    // A quarter turn a second: props keep leaving and entering the view; standing still,
    // only the checks run.
    if (turn_) body->transform()->Rotate(engine::Vector3(0.0f, 90.0f * static_cast<float>(kFrame), 0.0f));
    h.Step(1, kFrame);
  }
};

void BM_CulledProps(benchmark::State& state) {
  Rig rig(state.range(0) != 0);
  rig.Scatter([](engine::GameObject& prop, int i) {
    auto* culler = prop.AddComponent<game::ObjectCuller>();
    if (i % 3 == 0) {
      engine::GameObject* lod = engine::GameObject::Create("Lod", prop.transform());
      lod->SetActive(false);
      culler->lodObject = lod;
    }
  });
  for (auto _ : state) rig.Frame();
}
BENCHMARK(BM_CulledProps)->ArgName("turning")->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond);

void BM_EmptyCallBaseline(benchmark::State& state) {
  Rig rig(state.range(0) != 0);
  rig.Scatter([](engine::GameObject& prop, int) { prop.AddComponent<EmptyCall>(); });
  for (auto _ : state) rig.Frame();
}
BENCHMARK(BM_EmptyCallBaseline)->ArgName("turning")->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond);

}  // namespace
