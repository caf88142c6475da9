/*
 * Runs a room server and up to three games in one process over loopback, all on simulated time, so
 * that whole matches can be played in a test. The server comes up first, because the region list
 * written for each game needs its port. After that time passes in PumpUntil: each round moves the
 * server clock, serves the network and steps the games that have not quit. Calls into a game go
 * through an engine scope, since singletons such as PhotonManager are looked up in the current
 * engine. Connect has to succeed before QuickMatch, which works through the menu.
 */
#include "match_rig.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <fstream>

#include "engine/core/scene.h"
#include "engine/platform/app_settings.h"
#include "game/scenes/build_scenes.h"

namespace game::testing {

// Binding to port 0 lets the system pick a free port, and getsockname reads back which one. The
// socket is closed again, so the caller can bind the port, but nothing reserves it. Returns 0 when
// any step fails.
uint16_t UnusedLoopbackPort() {
  const int fd = socket(AF_INET, SOCK_DGRAM, 0);
  if (fd < 0) return 0;
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  address.sin_port = 0;
  socklen_t length = sizeof address;
  uint16_t port = 0;
  if (bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 &&
      getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) == 0) {
    port = ntohs(address.sin_port);
  }
  close(fd);
  return port;
}

// Keeps its socket bound for the object's lifetime and never reads from it. Datagrams sent to the
// port therefore get no answer, where a closed port could report an error to the sender.
SilentPort::SilentPort() : fd_(socket(AF_INET, SOCK_DGRAM, 0)) {
  if (fd_ < 0) return;
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t length = sizeof address;
  if (bind(fd_, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 &&
      getsockname(fd_, reinterpret_cast<sockaddr*>(&address), &length) == 0) {
    port_ = ntohs(address.sin_port);
  }
}

SilentPort::~SilentPort() {
  if (fd_ >= 0) close(fd_);
}

PhotonManager& MatchRig::Game::photon() {
  engine::Engine::Scope scope(engine());
  return *PhotonManager::Instance();
}

// Null while the game has no PhotonManager or no menu, so callers can poll it during scene
// loading.
MPMenuUI* MatchRig::Game::menu() {
  engine::Engine::Scope scope(engine());
  PhotonManager* network = PhotonManager::Instance();
  return network != nullptr ? network->mpMenu.get() : nullptr;
}

int MatchRig::Game::ActiveIndex() {
  const engine::Scene* scene = engine().activeScene();
  return scene != nullptr ? scene->buildIndex() : -1;
}

// Looks at root objects only and compares the whole name, so an instantiated object needs its
// "(Clone)" ending.
int MatchRig::Game::CountNamed(const std::string& objectName) {
  const engine::Scene* scene = engine().activeScene();
  if (scene == nullptr) return 0;
  int count = 0;
  for (const engine::GameObject* root : scene->GetRootGameObjects()) count += root->name == objectName ? 1 : 0;
  return count;
}

MatchRig::MatchRig(Options options) : serverClock_(std::make_shared<engine::ManualClock>()) {
  engine::RoomServerConfig config;
  config.address = "127.0.0.1";
  // The system picks the port, so rigs do not collide; the region list below reads it back from
  // the server.
  config.port = 0;
  config.clock = serverClock_;
  config.roomsPerMinute = options.roomsPerMinute;
  config.log = [](engine::LogLevel, std::string_view) {};
  server_ = std::make_unique<engine::RoomServer>(config);
  const char* names[] = {"A", "B", "C"};
  // The second bound keeps the index inside the three names, so asking for more games still makes
  // three.
  for (int i = 0; i < options.games && i < 3; ++i) {
    auto game = std::make_unique<Game>();
    game->name = names[i];
    game->harness = std::make_unique<engine::testing::Harness>(
        engine::testing::HarnessOptions{.seed = static_cast<uint64_t>(i + 1), .echoLog = false, .makeCurrent = false});
    engine::Engine& e = game->engine();
    // The harness was made without becoming current, so this scope is what lets the scene code
    // below find its own engine.
    engine::Engine::Scope scope(e);
    engine::AppSettings& settings = e.Module<engine::AppSettings>();
    settings.Set(PhotonManager::kConnectTimeoutSetting, std::to_string(options.connectTimeout));
    if (options.inProcess) {
      settings.Set(PhotonManager::kPortSetting, std::to_string(options.inProcessPort));
    } else {
      // The stream lives in this block alone, so the file is written out and closed before the
      // first scene loads.
      std::ofstream regions(game->harness->dataFolder() + "/regions.txt");
      for (const char* code : PhotonManager::kRegionCodes) {
        // A region listed in `elsewhere` gets that port, for instance one that never answers; the
        // others lead to the rig's server.
        auto other = options.elsewhere.find(code);
        regions << code << " 127.0.0.1:" << (other != options.elsewhere.end() ? other->second : server_->port()) << "\n";
      }
      settings.Set(PhotonManager::kRegionsSetting, "regions.txt");
    }
    RegisterBuild(e);
    e.LoadSceneNow(0);
    game->harness->Step(2, 0.02);
    games_.push_back(std::move(game));
  }
}

MatchRig::~MatchRig() {
  for (size_t i = 0; i < games_.size(); ++i) Quit(i);
}

// The entry stays in games_ with an empty harness, so the other games keep their indices and a
// second call does nothing. The game is torn down with its own engine current.
void MatchRig::Quit(size_t i) {
  Game& game = *games_[i];
  if (!game.harness) return;
  engine::Engine::Scope scope(game.engine());
  game.harness.reset();
}

void MatchRig::With(size_t i, const std::function<void()>& fn) {
  engine::Engine::Scope scope(games_[i]->engine());
  fn();
}

// The condition is tested before each round and once more after the last. One that already holds
// costs no time, and with 0 rounds it is still tested once.
bool MatchRig::PumpUntil(const std::function<bool()>& done, int rounds) {
  for (int i = 0; i < rounds; ++i) {
    if (done()) return true;
    // The same 0.02 s as the games' step below, so server time and game time advance together.
    serverClock_->Advance(0.02);
    server_->Service(0);
    for (auto& game : games_) {
      if (game->harness) game->harness->Step(1, 0.02);
    }
  }
  return done();
}

void MatchRig::Pump(int rounds) {
  PumpUntil([] { return false; }, rounds);
}

bool MatchRig::Connect(size_t i) {
  With(i, [] { PhotonManager::Instance()->ConnectToPhoton(); });
  Game& game = *games_[i];
  // Until the menu has found the connection and taken its disconnection window down.
  return PumpUntil([&] {
    // Fetched anew each round, because the menu appears only once its scene has loaded.
    MPMenuUI* menu = game.menu();
    return game.client().IsConnected() && game.ActiveIndex() == 7 && menu != nullptr &&
           !menu->disconnectWIndow->activeSelf();
  });
}

void MatchRig::QuickMatch(size_t i, int mapId, int mode) {
  With(i, [&] {
    MPMenuUI* menu = PhotonManager::Instance()->mpMenu.get();
    // Map and mode are chosen before joining, as the join takes no arguments of its own.
    menu->SelectMap(mapId);
    menu->SelectGameMode(mode);
    menu->JoinRoomRandom();
  });
}

bool MatchRig::InMatch(size_t i, int players) {
  Game& game = *games_[i];
  const engine::Room* room = game.client().currentRoom();
  // Being in the room is not enough: the message queue must run and one player manager per player
  // must have been created in this game.
  return room != nullptr && room->playerCount() == players && game.ActiveIndex() == 8 &&
         game.client().isMessageQueueRunning() && game.CountNamed("PHOTON_PLAYER_MANAGER(Clone)") == players;
}

bool MatchRig::IntoOneMatch() {
  const int players = static_cast<int>(games_.size());
  for (size_t i = 0; i < games_.size(); ++i) {
    if (!Connect(i)) return false;
  }
  // Game 0 enters alone, so it is first in the room. The others then join together, in no fixed
  // order.
  QuickMatch(0);
  if (!PumpUntil([&] { return InMatch(0, 1); })) return false;
  for (size_t i = 1; i < games_.size(); ++i) QuickMatch(i);
  return PumpUntil([&] {
    for (size_t i = 0; i < games_.size(); ++i) {
      if (!InMatch(i, players)) return false;
    }
    return true;
  });
}

}  // namespace game::testing
