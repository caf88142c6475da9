// Frames of the booted city at the start: on foot with the guide arrow shown, and in the
// middle of a character switch. Each runs with the hub and the display enabled and again
// with both disabled; the difference is what the two cost a frame.
//
//   cmake -S . -B build/release -G Ninja -DCMAKE_BUILD_TYPE=Release -DZANTRIO_BUILD_BENCH=ON
//   cmake --build build/release --target bench_city_hub_frame
//   build/release/bench/bench_city_hub_frame --benchmark_repetitions=5 --benchmark_report_aggregates_only=true

#include <benchmark/benchmark.h>

#include "engine/core/core.h"
#include "engine/core/game_object.h"
#include "engine/storage/player_prefs.h"
#include "engine/testing/harness.h"
#include "game/core/game_manager.h"
#include "game/core/progress_manager.h"
#include "game/save/player_prefs_keys.h"
#include "game/scenes/build_scenes.h"
#include "game/scenes/city_scene.h"
#include "game/ui/ui_manager.h"

namespace {

constexpr double kFrame = 1.0 / 60.0;

struct City {
  engine::testing::Harness h;
  game::GameManager* hub = nullptr;
  game::UIManager* ui = nullptr;

  City() {
    game::RegisterBuild(h.engine());
    engine::GameObject* keep = engine::GameObject::Create("ProgressManager");
    keep->AddComponent<game::ProgressManager>();
    engine::DontDestroyOnLoad(keep);
    engine::PlayerPrefs::SetInt(game::MyPlayerPrefs::Heros, 1);
    engine::PlayerPrefs::SetInt(game::MyPlayerPrefs::SessionCount, 1);  // no tutorial
    h.engine().LoadSceneNow(game::kCitySceneIndex);
    h.StepSeconds(5.0, kFrame);  // the chunks around the start stream in
    hub = game::GameManager::Instance();
    ui = game::UIManager::Instance();
  }

  void Enable(bool on) const {
    hub->SetEnabled(on);
    ui->SetEnabled(on);
  }
};

void OnFoot(benchmark::State& state, bool enabled) {
  City city;
  city.hub->ActivateMarker(true);
  city.Enable(enabled);
  city.h.Step(10, kFrame);
  for (auto _ : state) city.h.Step(1, kFrame);
}

void MidSwitch(benchmark::State& state, bool enabled) {
  City city;
  auto start = [&city, enabled] {
    city.Enable(true);
    city.hub->SwitchGonk(1 - city.hub->selectedGonk);
    city.h.StepSeconds(4.0, kFrame);  // across the city, high above it
    city.Enable(enabled);
  };
  start();
  int frames = 0;
  for (auto _ : state) {
    city.h.Step(1, kFrame);
    // Keep every measured frame inside the flight's middle leg.
    if (++frames == 120) {
      state.PauseTiming();
      city.Enable(true);
      city.h.StepSeconds(12.0, kFrame);
      start();
      frames = 0;
      state.ResumeTiming();
    }
  }
}

void BM_OnFootArrow_HubAndDisplay(benchmark::State& state) { OnFoot(state, true); }
void BM_OnFootArrow_BothDisabled(benchmark::State& state) { OnFoot(state, false); }
void BM_MidSwitch_HubAndDisplay(benchmark::State& state) { MidSwitch(state, true); }
void BM_MidSwitch_BothDisabled(benchmark::State& state) { MidSwitch(state, false); }

BENCHMARK(BM_OnFootArrow_HubAndDisplay)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_OnFootArrow_BothDisabled)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_MidSwitch_HubAndDisplay)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_MidSwitch_BothDisabled)->Unit(benchmark::kMicrosecond);

}  // namespace
