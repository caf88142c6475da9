// The vehicle physics against the bare physics step it runs on. The city's world chunks
// as built, 24 sedans and 6 bikes on their roads driven through the setters by a small
// driver here, assists on, the bikes on their balance, and culling running on every
// vehicle 30 times a second against a player (with a range and view angle that keep
// every vehicle on, so both worlds keep the same bodies). Two copies of that world step
// side by side: one with every vehicle component switched off (the same bodies, kept
// moving), one with all of them on. Each iteration is one 0.02-s frame of each; what is
// timed is the physics step of the frame: every component's FixedUpdate, the physics,
// and the routines that wait for it. The counters give both in microseconds, their ratio
// (the goal is at most 1.3), and the whole frames (where culling runs) with their ratio.
//
//   cmake -S . -B build/release -G Ninja -DCMAKE_BUILD_TYPE=Release -DZANTRIO_BUILD_BENCH=ON
//   cmake --build build/release -j4 --target bench_vehicle_frame
//   build/release/bench/bench_vehicle_frame --benchmark_repetitions=5 --benchmark_report_aggregates_only=true

#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/core.h"
#include "engine/core/game_object.h"
#include "engine/math/mathf.h"
#include "engine/math/quaternion.h"
#include "engine/physics/collider.h"
#include "engine/physics/rigidbody.h"
#include "engine/testing/harness.h"
#include "game/scenes/city_chunks.h"
#include "game/core/game_manager.h"
#include "game/player/player_controller.h"
#include "game/scenes/vehicle_templates.h"
#include "game/vehicles/global_control.h"
#include "game/vehicles/vehicle_balance.h"
#include "game/vehicles/vehicle_parent.h"

namespace {

using engine::Vector3;
namespace templates = game::vehicle_templates;

constexpr double kFrame = 0.02;
constexpr int kCars = 30;
/// Every this many vehicles one is a bike.
constexpr int kBikeEvery = 5;
constexpr float kCruise = 12.0f;

using Clock = std::chrono::steady_clock;

/// Times the physics step of each frame: it runs first in the step and its routine
/// resumes once the physics and the fixed-step routines are done.
class StepTimer : public engine::Component {
 public:
  static constexpr int kExecutionOrder = std::numeric_limits<int>::min();
  double seconds = 0.0;
  void Start() override { StartCoroutine(Measure()); }
  void FixedUpdate() override { start_ = Clock::now(); }

 private:
  engine::Routine Measure() {
    for (;;) {
      co_await engine::WaitForFixedUpdate{};
      seconds += std::chrono::duration<double>(Clock::now() - start_).count();
    }
  }
  Clock::time_point start_ = Clock::now();
};

/// A stretch of road a car drives along, from `start` towards `end`.
struct Lane {
  Vector3 start;
  Vector3 end;
};

// Ten cars each on downtown's east-west road, the docks' and the highway.
std::vector<Lane> Lanes() {
  std::vector<Lane> lanes;
  for (int i = 0; i < 10; ++i) {
    const float offset = static_cast<float>(i % 2 == 0 ? 3 : -3);
    const float x = -180.0f + 36.0f * static_cast<float>(i);
    lanes.push_back({{x, 0.85f, offset}, {x + (offset > 0 ? 30.0f : -30.0f), 0.85f, offset}});
    lanes.push_back({{230.0f + 34.0f * static_cast<float>(i), 0.85f, offset}, {230.0f + 34.0f * static_cast<float>(i) + 30.0f, 0.85f, offset}});
    const float z = -900.0f - 110.0f * static_cast<float>(i);
    lanes.push_back({{40.0f + offset, 0.85f, z}, {40.0f + offset, 0.85f, z - 100.0f}});
  }
  return lanes;
}

/// One world: the chunks, the scene-wide vehicle settings and the sedans.
struct World {
  std::unique_ptr<engine::testing::Harness> h;
  std::vector<game::VehicleParent*> cars;
  std::vector<Lane> lanes = Lanes();
  bool vehicles;
  int step = 0;
  StepTimer* timer = nullptr;

  explicit World(bool withVehicles) : vehicles(withVehicles) {
    engine::testing::HarnessOptions options;
    options.makeCurrent = true;
    h = std::make_unique<engine::testing::Harness>(options);
    game::RegisterCityChunks(h->engine());
    templates::Register(h->engine());
    for (const game::CityChunk& chunk : game::kCityChunks) h->engine().LoadSceneAdditive(chunk.name);
    h->Step(1, kFrame);
    auto* global = engine::GameObject::Create("GlobalControl")->AddComponent<game::GlobalControl>();
    global->wheelCastMask = global->groundMask = global->damageMask = templates::WheelCastMask();
    // The hub with a player for culling to measure against; his object stays off.
    auto* hub = engine::GameObject::Create("GameManager")->AddComponent<game::GameManager>();
    engine::GameObject* player = engine::GameObject::Create("Player");
    player->SetActive(false);
    hub->player = player->AddComponent<game::PlayerController>();
    for (int i = 0; i < kCars; ++i) {
      const Lane& lane = lanes[static_cast<size_t>(i)];
      const Vector3 along = (lane.end - lane.start).normalized();
      const float yaw = engine::Mathf::Atan2(along.x, along.z) * engine::Mathf::Rad2Deg;
      const bool bike = i % kBikeEvery == kBikeEvery - 1;
      engine::GameObject* car =
          engine::Instantiate(bike ? templates::kBike : templates::kSedan, lane.start, engine::Quaternion::Euler(0, yaw, 0));
      cars.push_back(car->GetComponent<game::VehicleParent>());
    }
    h->Step(1, kFrame);
    for (game::VehicleParent* car : cars) {
      // Culled by the full test every time, switched off never.
      car->renderDistance = 1 << 20;
      car->visibilityAngle = 180.0f;
      if (auto* balance = car->GetComponent<game::VehicleBalance>()) balance->SetEnabled(true);
    }
    if (!vehicles) {
      // The same bodies with every vehicle part switched off.
      for (game::VehicleParent* car : cars) {
        car->PauseCulling();
        car->gameObject()->ForEachInHierarchy([](engine::GameObject& o) {
          for (const auto& c : o.components()) {
            if (dynamic_cast<engine::Rigidbody*>(c.get()) == nullptr && dynamic_cast<engine::Collider*>(c.get()) == nullptr) {
              c->SetEnabled(false);
            }
          }
        });
      }
    }
    timer = engine::GameObject::Create("StepTimer")->AddComponent<StepTimer>();
    for (int i = 0; i < 150; ++i) Frame();  // settle and get going
    timer->seconds = 0.0;
  }

  /// The driver: cruise along the lane with a gentle weave; back to the start at its end.
  void Drive() {
    for (size_t i = 0; i < cars.size(); ++i) {
      game::VehicleParent& car = *cars[i];
      const Lane& lane = lanes[i];
      const Vector3 along = (lane.end - lane.start).normalized();
      engine::Transform* t = car.transform();
      if (Vector3::Dot(t->position() - lane.end, along) > 0.0f) {
        t->SetPosition(lane.start);
        if (car.rb) car.rb->SetVelocity(along * kCruise);
      }
      if (!vehicles) {
        // Kept moving as the driven cars are.
        if (car.rb) car.rb->SetVelocity(along * kCruise);
        continue;
      }
      const float error = kCruise - car.localVelocity.z;
      car.SetAccel(engine::Mathf::Clamp01(error));
      car.SetBrake(error < -2.0f ? 0.3f : 0.0f);
      const float lateral = Vector3::Dot(t->position() - lane.start, Vector3::Cross(Vector3::up(), along));
      const float weave = 0.2f * std::sin(0.5f * static_cast<float>(step) * 0.02f + static_cast<float>(i));
      car.SetSteer(engine::Mathf::Clamp(weave - 0.3f * lateral, -1.0f, 1.0f));
    }
  }

  void Frame() {
    h->engine().MakeCurrent();
    Drive();
    h->Step(1, kFrame);
    ++step;
  }
};

void BM_VehicleFixedStepAgainstBareStep(benchmark::State& state) {
  World bare(false);
  World driven(true);
  double bareFrames = 0.0;
  double drivenFrames = 0.0;
  int64_t frames = 0;
  for (auto _ : state) {
    const auto t0 = Clock::now();
    bare.Frame();
    const auto t1 = Clock::now();
    driven.Frame();
    const auto t2 = Clock::now();
    bareFrames += std::chrono::duration<double>(t1 - t0).count();
    drivenFrames += std::chrono::duration<double>(t2 - t1).count();
    ++frames;
  }
  const double n = static_cast<double>(frames > 0 ? frames : 1);
  state.counters["bare_step_us"] = bare.timer->seconds / n * 1e6;
  state.counters["vehicle_step_us"] = driven.timer->seconds / n * 1e6;
  state.counters["ratio"] = bare.timer->seconds > 0.0 ? driven.timer->seconds / bare.timer->seconds : 0.0;
  state.counters["bare_frame_us"] = bareFrames / n * 1e6;
  state.counters["vehicle_frame_us"] = drivenFrames / n * 1e6;
  state.counters["frame_ratio"] = bareFrames > 0.0 ? drivenFrames / bareFrames : 0.0;
  // The bikes ride on their balance: they should all be up.
  int bikesUp = 0;
  for (const game::VehicleParent* car : driven.cars) bikesUp += car->wheels.size() == 2 && car->upDot > 0.9f ? 1 : 0;
  state.counters["bikes_upright"] = bikesUp;
  float speed = 0.0f;
  for (const game::VehicleParent* car : driven.cars) speed += car->velMag;
  state.counters["mean_speed"] = speed / static_cast<float>(driven.cars.size());
}

}  // namespace

BENCHMARK(BM_VehicleFixedStepAgainstBareStep)->Unit(benchmark::kMicrosecond);
