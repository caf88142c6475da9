// One client's match frames with its own avatar and nine remote copies: at 60 frames a
// second, ten times a second the own avatar's stream (transform and five floats) is
// written, encoded to wire bytes, decoded and read by every remote copy, which smooths
// toward it and runs its body frame. Beside it the same frames with ten bare objects: a
// view, a transform stream and five floats only.
//
//   cmake -S . -B build/release -G Ninja -DCMAKE_BUILD_TYPE=Release -DZANTRIO_BUILD_BENCH=ON
//   cmake --build build/release --target bench_match_avatars
//   build/release/bench/bench_match_avatars --benchmark_repetitions=5 --benchmark_report_aggregates_only=true
#include <benchmark/benchmark.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "engine/core/core.h"
#include "engine/core/game_object.h"
#include "engine/net/net_behaviour.h"
#include "engine/net/network_transform.h"
#include "engine/net/network_view.h"
#include "engine/net/room_client.h"
#include "engine/net/wire_reader.h"
#include "engine/net/wire_writer.h"
#include "engine/platform/app_settings.h"
#include "engine/testing/harness.h"
#include "game/multiplayer/match_protocol.h"
#include "game/multiplayer/mp_game_manager.h"
#include "game/multiplayer/mp_menu_ui.h"
#include "game/multiplayer/photon_manager.h"
#include "game/scenes/build_scenes.h"

namespace {

constexpr int kRemotes = 9;
constexpr double kFrame = 1.0 / 60.0;
constexpr int kFramesPerSend = 6;  // ten sends a second

uint16_t FreePort() {
  const int fd = socket(AF_INET, SOCK_DGRAM, 0);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t n = sizeof a;
  uint16_t port = 0;
  if (bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0 && getsockname(fd, reinterpret_cast<sockaddr*>(&a), &n) == 0) {
    port = ntohs(a.sin_port);
  }
  close(fd);
  return port;
}

// Five floats and nothing else.
struct BareStream : engine::NetBehaviour {
  float v[5] = {0.1f, 0.2f, 0.3f, 100.0f, 45.0f};
  void OnSerializeView(engine::NetStream& stream) override {
    if (stream.isWriting()) {
      for (float f : v) stream.SendNext(f);
    } else {
      for (float& f : v) stream.ReceiveNext(f);
    }
  }
};

// A booted game alone in a Free for All match of its own in-process room server.
struct MatchClient {
  engine::testing::Harness harness{engine::testing::HarnessOptions{.seed = 1, .echoLog = false, .makeCurrent = true}};
  bool ready = false;
  MatchClient() {
    engine::Engine& e = harness.engine();
    e.Module<engine::AppSettings>().Set(game::PhotonManager::kPortSetting, std::to_string(FreePort()));
    game::RegisterBuild(e);
    e.LoadSceneNow(0);
    harness.Step(2, 0.02);
    game::PhotonManager::Instance()->ConnectToPhoton();
    for (int i = 0; i < 3000 && !(Menu() != nullptr && e.Module<engine::RoomClient>().IsConnected()); ++i) harness.Step(1, 0.02);
    if (Menu() == nullptr) return;
    Menu()->SelectMap(0);
    Menu()->SelectGameMode(1);
    Menu()->JoinRoomRandom();
    for (int i = 0; i < 3000; ++i) {
      game::MPGameManager* m = game::MPGameManager::Instance();
      if (m != nullptr && m->playerAvatar && e.Module<engine::RoomClient>().isMessageQueueRunning()) break;
      harness.Step(1, 0.02);
    }
    harness.Step(10, kFrame);
    ready = game::MPGameManager::Instance() != nullptr && game::MPGameManager::Instance()->playerAvatar;
  }
  game::MPMenuUI* Menu() {
    game::PhotonManager* p = game::PhotonManager::Instance();
    return p != nullptr ? p->mpMenu.get() : nullptr;
  }
};

// Writes `source`'s observed components, through wire bytes, into every copy's.
void Relay(engine::NetworkView& source, const std::vector<engine::NetworkView*>& copies) {
  engine::NetStream out(true);
  for (const engine::Ref<engine::NetBehaviour>& b : source.observed) {
    if (b) b->OnSerializeView(out);
  }
  engine::WireWriter writer;
  for (const engine::WireValue& v : out.values()) writer.WriteValue(v);
  for (engine::NetworkView* copy : copies) {
    engine::WireReader reader(writer.bytes());
    std::vector<engine::WireValue> values;
    engine::WireValue v;
    while (values.size() < out.count() && reader.ReadValue(v)) values.push_back(v);
    engine::NetStream in(false, std::move(values));
    for (const engine::Ref<engine::NetBehaviour>& b : copy->observed) {
      if (b) b->OnSerializeView(in);
    }
  }
}

void Run(benchmark::State& state, bool avatars) {
  MatchClient client;
  if (!client.ready) {
    state.SkipWithError("no match");
    return;
  }
  engine::NetworkView* own = nullptr;
  std::vector<engine::NetworkView*> copies;
  if (avatars) {
    own = game::MPGameManager::Instance()->playerAvatar->view();
    for (int i = 0; i < kRemotes; ++i) {
      engine::GameObject* copy = engine::Instantiate(game::MatchProtocol::kAvatar);  // nobody's: a remote copy
      copy->transform()->SetPosition({1000.0f + 3.0f * static_cast<float>(i), 0.1f, 10.0f});
      copies.push_back(copy->GetComponent<engine::NetworkView>());
    }
  } else {
    for (int i = 0; i < kRemotes + 1; ++i) {
      engine::GameObject* o = engine::GameObject::Create("Bare" + std::to_string(i));
      auto* view = o->AddComponent<engine::NetworkView>();
      view->observed.emplace_back(o->AddComponent<engine::NetworkTransform>());
      view->observed.emplace_back(o->AddComponent<BareStream>());
      if (i == 0) {
        own = view;
      } else {
        copies.push_back(view);
      }
    }
  }
  client.harness.Step(2, kFrame);
  int frame = 0;
  for (auto _ : state) {
    if (++frame % kFramesPerSend == 0) Relay(*own, copies);
    client.harness.Step(1, kFrame);
  }
  state.SetItemsProcessed(state.iterations());
}

void BM_MatchFrameWithTenAvatars(benchmark::State& state) { Run(state, true); }
void BM_MatchFrameWithTenBareStreams(benchmark::State& state) { Run(state, false); }

}  // namespace

BENCHMARK(BM_MatchFrameWithTenAvatars)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_MatchFrameWithTenBareStreams)->Unit(benchmark::kMillisecond)->MinTime(2.0);
