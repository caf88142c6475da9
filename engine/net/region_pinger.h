#pragma once
// Measures the round trip to every region of a list at once, so that the player (or the
// game) can pick the nearest: the time from a connect request to the server's answer.

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/clock.h"
#include "engine/net/enet_library.h"
#include "engine/net/region_list.h"

struct _ENetHost;
struct _ENetPeer;

namespace engine {

class RegionPinger {
 public:
  /// `clock` null: the system clock.
  explicit RegionPinger(std::shared_ptr<Clock> clock = nullptr);
  ~RegionPinger();
  RegionPinger(const RegionPinger&) = delete;
  RegionPinger& operator=(const RegionPinger&) = delete;

  /// Starts measuring every region (a measurement under way is dropped). Regions not
  /// answered within `timeoutSeconds` stay unreached. False (with a log line) when no
  /// socket could be opened.
  bool Start(const RegionList& regions, double timeoutSeconds = 2.0);
  /// Reads the socket; call every frame until done().
  void Service();
  /// Every region answered or timed out.
  bool done() const;
  /// Round trip in ms, or -1 when not (yet) reached or unknown.
  int PingOf(std::string_view code) const;
  /// The reached region with the lowest ping; empty when none.
  std::string BestRegion() const;

 private:
  struct Probe {
    std::string code;
    _ENetPeer* peer = nullptr;
    int ping = -1;
    bool finished = false;
  };
  void Close();
  double Now() const;

  std::shared_ptr<Clock> clock_;
  EnetLibrary library_;
  _ENetHost* host_ = nullptr;
  std::vector<Probe> probes_;
  double start_ = 0.0;
  double deadline_ = 0.0;
};

}  // namespace engine
