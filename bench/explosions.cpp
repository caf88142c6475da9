// The hub's blast and freeze on the booted city, each beside the bare overlap query of
// the same radius: a grenade's explosion among 20 people, 10 cars and the start's boxes,
// and the freeze power with its unfreeze over everything within 300 m of the character,
// as the city stands and with 3,500 more colliders around.
//
//   cmake -S . -B build/release -G Ninja -DCMAKE_BUILD_TYPE=Release -DZANTRIO_BUILD_BENCH=ON
//   cmake --build build/release --target bench_explosions
//   build/release/bench/bench_explosions --benchmark_repetitions=5 --benchmark_report_aggregates_only=true

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "engine/audio/audio_source.h"
#include "engine/core/core.h"
#include "engine/core/game_object.h"
#include "engine/physics/box_collider.h"
#include "engine/physics/capsule_collider.h"
#include "engine/physics/physics.h"
#include "engine/physics/rigidbody.h"
#include "engine/render/particle_system.h"
#include "engine/storage/player_prefs.h"
#include "engine/testing/harness.h"
#include "game/city/follow_ai.h"
#include "game/city/man_ai.h"
#include "game/core/game_manager.h"
#include "game/core/progress_manager.h"
#include "game/fx/audio_manager.h"
#include "game/fx/fx_manager.h"
#include "game/save/player_prefs_keys.h"
#include "game/scenes/build_scenes.h"
#include "game/scenes/city_scene.h"

namespace {

constexpr double kFrame = 1.0 / 60.0;
constexpr float kGrenadeRadius = 10.0f;
constexpr float kFreezeRadius = 300.0f;

struct City {
  engine::testing::Harness h;
  game::GameManager* hub = nullptr;
  engine::Vector3 start;
  engine::Vector3 blast;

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
    start = hub->player->transform()->position();
    // Among the range's boxes ahead of the start, beyond the character's reach.
    blast = start + engine::Vector3(-10, 1, 24);
  }

  /// 20 people and 10 cars around the blast, kept from falling.
  void Crowd() {
    for (int i = 0; i < 20; ++i) {
      engine::GameObject* person = engine::GameObject::Create("Person" + std::to_string(i));
      person->tag = "PPL";
      const float angle = static_cast<float>(i) * 0.314f;
      person->transform()->SetPosition(blast + engine::Vector3(std::cos(angle) * 6, 0, std::sin(angle) * 6));
      person->AddComponent<engine::CapsuleCollider>();
      person->AddComponent<game::ManAI>();
    }
    for (int i = 0; i < 10; ++i) {
      engine::GameObject* car = engine::GameObject::Create("Car" + std::to_string(i));
      const float angle = static_cast<float>(i) * 0.628f;
      car->transform()->SetPosition(blast + engine::Vector3(std::cos(angle) * 8, 0.5f, std::sin(angle) * 8));
      car->AddComponent<engine::Rigidbody>()->SetIsKinematic(true);
      car->AddComponent<game::FollowAI>();
      engine::GameObject* body = engine::GameObject::Create("Body", car->transform());
      body->tag = "Car";
      body->AddComponent<engine::BoxCollider>()->SetSize(engine::Vector3(1.9f, 1.4f, 4.3f));
    }
    engine::Physics::SyncTransforms();
  }

  /// Thousands more within 300 m of the start: static boxes, ragdoll parts, people and
  /// cars with their drivers, in a grid.
  void Crowded() {
    for (int i = 0; i < 3000; ++i) {
      const engine::Vector3 at = start + engine::Vector3(static_cast<float>(i % 60) * 8 - 240, 30,
                                                         static_cast<float>(i / 60) * 8 - 200);
      engine::GameObject* thing = engine::GameObject::Create("Thing" + std::to_string(i));
      thing->transform()->SetPosition(at);
      thing->AddComponent<engine::BoxCollider>();
      switch (i % 6) {
        case 0:
          thing->tag = "PPL";
          thing->AddComponent<game::ManAI>();
          break;
        case 1: {
          thing->AddComponent<engine::Rigidbody>()->SetUseGravity(false);
          thing->AddComponent<game::FollowAI>();
          engine::GameObject* body = engine::GameObject::Create("Body", thing->transform());
          body->tag = "Car";
          body->AddComponent<engine::BoxCollider>();
          break;
        }
        case 2:
          thing->tag = "NPC";  // ragdoll parts
          thing->AddComponent<engine::Rigidbody>()->SetUseGravity(false);
          break;
        default:
          break;  // static scenery
      }
    }
    engine::Physics::SyncTransforms();
  }

  /// What an explosion leaves behind that a real frame would clear: the particle and
  /// the sounds it started, and the log lines of the people's stand-ins.
  void Settle() {
    if (game::FxManager* fx = game::FxManager::Instance()) {
      if (engine::ParticleSystem* ps = fx->explosionPs.get()) ps->Stop();
    }
    if (auto* sound = game::AudioManager::Instance()->GetComponent<engine::AudioSource>()) sound->Stop();
    h.ClearLog();
  }
};

void Explosion(benchmark::State& state) {
  City city;
  city.Crowd();
  size_t reached = 0;
  for (auto _ : state) {
    city.hub->MakeExplosion(city.blast, kGrenadeRadius, 1.0f, false);
    state.PauseTiming();
    city.Settle();
    state.ResumeTiming();
  }
  reached = engine::Physics::OverlapSphere(city.blast, kGrenadeRadius).size();
  state.counters["colliders"] = static_cast<double>(reached);
}
BENCHMARK(Explosion)->Unit(benchmark::kMicrosecond);

void ExplosionBareQuery(benchmark::State& state) {
  City city;
  city.Crowd();
  for (auto _ : state) benchmark::DoNotOptimize(engine::Physics::OverlapSphere(city.blast, kGrenadeRadius));
}
BENCHMARK(ExplosionBareQuery)->Unit(benchmark::kMicrosecond);

/// One use of the freeze power and its end. Between two uses, play would have run each
/// person's own pending thaw; cancelling it (untimed) keeps the calls from piling up over
/// the iterations.
void FreezeOnce(benchmark::State& state, game::GameManager& hub) {
  hub.FreezeStuffAround();
  state.PauseTiming();
  const std::vector<engine::Ref<game::ManAI>> frozen = hub.frozenPeeps;
  state.ResumeTiming();
  hub.UnFreezeRBs();
  state.PauseTiming();
  for (const engine::Ref<game::ManAI>& person : frozen) {
    if (game::ManAI* m = person.get()) m->CancelInvoke("UnFreeze");
  }
  state.ResumeTiming();
}

void FreezeAndUnfreeze(benchmark::State& state) {
  City city;
  city.Crowd();
  for (auto _ : state) FreezeOnce(state, *city.hub);
  state.counters["colliders"] = static_cast<double>(engine::Physics::OverlapSphere(city.start, kFreezeRadius).size());
}
BENCHMARK(FreezeAndUnfreeze)->Unit(benchmark::kMicrosecond);

void FreezeBareQuery(benchmark::State& state) {
  City city;
  city.Crowd();
  for (auto _ : state) benchmark::DoNotOptimize(engine::Physics::OverlapSphere(city.start, kFreezeRadius));
}
BENCHMARK(FreezeBareQuery)->Unit(benchmark::kMicrosecond);

void FreezeCrowded(benchmark::State& state) {
  City city;
  city.Crowded();
  for (auto _ : state) FreezeOnce(state, *city.hub);
  state.counters["colliders"] = static_cast<double>(engine::Physics::OverlapSphere(city.start, kFreezeRadius).size());
}
BENCHMARK(FreezeCrowded)->Unit(benchmark::kMicrosecond);

void FreezeCrowdedBareQuery(benchmark::State& state) {
  City city;
  city.Crowded();
  for (auto _ : state) benchmark::DoNotOptimize(engine::Physics::OverlapSphere(city.start, kFreezeRadius));
}
BENCHMARK(FreezeCrowdedBareQuery)->Unit(benchmark::kMicrosecond);

}  // namespace
