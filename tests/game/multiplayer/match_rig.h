#pragma once
// Two or three booted games in this process on one loopback room server, stepped in turn:
// the fixture of the match tests. Each game reads its regions from a file in its data
// folder (the five codes pointing at the rig's server, unless a test points one
// elsewhere) and may be brought into the multiplayer menu or into one match together.

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/core.h"
#include "engine/net/room_client.h"
#include "engine/net/room_server.h"
#include "engine/testing/harness.h"
#include "game/multiplayer/mp_menu_ui.h"
#include "game/multiplayer/photon_manager.h"

namespace game::testing {

/// A UDP port on 127.0.0.1 that nothing listened on a moment ago.
uint16_t UnusedLoopbackPort();

/// A UDP socket on 127.0.0.1 that takes whatever arrives and never answers: a region
/// whose server does not answer, or a port held by something that is no room server.
class SilentPort {
 public:
  SilentPort();
  ~SilentPort();
  SilentPort(const SilentPort&) = delete;
  SilentPort& operator=(const SilentPort&) = delete;
  uint16_t port() const { return port_; }

 private:
  int fd_ = -1;
  uint16_t port_ = 0;
};

class MatchRig {
 public:
  struct Options {
    int games = 2;
    /// Codes pointed at another server instead of the rig's (code -> port).
    std::map<std::string, uint16_t> elsewhere;
    /// No regions file: each game uses the room server inside it, on this port.
    bool inProcess = false;
    uint16_t inProcessPort = 0;
    /// Seconds a connection may take.
    double connectTimeout = 1.0;
    /// Rooms one player may create a minute.
    int roomsPerMinute = 10;
  };

  struct Game {
    std::string name;
    std::unique_ptr<engine::testing::Harness> harness;
    engine::Engine& engine() { return harness->engine(); }
    engine::RoomClient& client() { return engine().Module<engine::RoomClient>(); }
    PhotonManager& photon();
    /// The multiplayer menu when it is loaded, else null.
    MPMenuUI* menu();
    int ActiveIndex();
    /// The scene objects named `name`.
    int CountNamed(const std::string& objectName);
    bool Logged(const std::string& line) { return harness->Logged(line); }
  };

  explicit MatchRig(Options options);
  explicit MatchRig(int games = 2) : MatchRig(Games(games)) {}
  static Options Games(int games) {
    Options options;
    options.games = games;
    return options;
  }
  ~MatchRig();
  MatchRig(const MatchRig&) = delete;
  MatchRig& operator=(const MatchRig&) = delete;

  Game& operator[](size_t i) { return *games_[i]; }
  size_t size() const { return games_.size(); }
  engine::RoomServer& server() { return *server_; }

  /// Quits game i: its instance goes, with any room server inside it.
  void Quit(size_t i);
  /// Runs `fn` with game i's instance current.
  void With(size_t i, const std::function<void()>& fn);
  /// Services the server and steps every game one frame of 0.02 s until `done` holds;
  /// false after `rounds` rounds without it.
  bool PumpUntil(const std::function<bool()>& done, int rounds = 1500);
  /// Steps a number of rounds (for what should not happen, and for waits).
  void Pump(int rounds);
  /// Game i connects as the menu's multiplayer button does and lands in the
  /// multiplayer menu.
  bool Connect(size_t i);
  /// Game i's quick match of its menu's map and mode.
  void QuickMatch(size_t i, int mapId = 0, int mode = 1);
  /// Game i is in a room with `players` players and has the match loaded.
  bool InMatch(size_t i, int players);
  /// Every game connects and quick-matches into one room: all in the match.
  bool IntoOneMatch();

 private:
  std::shared_ptr<engine::ManualClock> serverClock_;
  std::unique_ptr<engine::RoomServer> server_;
  std::vector<std::unique_ptr<Game>> games_;
};

}  // namespace game::testing
