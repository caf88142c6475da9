#pragma once
// The room server: lobbies partitioned by app id and game version, rooms, matchmaking,
// properties, remote calls with buffering, network objects, state streams and limits
// per peer, on ENet hosts sharing one port whose socket calls go in batches (BatchedUdp). Single-threaded: the owner calls Run() (the
// room_server program) or Service() once per frame (the in-process server of the game).

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "engine/core/clock.h"
#include "engine/core/log.h"
#include "engine/net/region_list.h"

namespace engine {

struct RoomServerConfig {
  std::string address = "127.0.0.1";
  /// 0 takes a free port; port() tells which.
  uint16_t port = 0;
  /// Players at once. Up to 4095 one ENet host serves them; above that several hosts
  /// share the port (port reuse), at most 16.
  size_t maxPeers = 4095;
  /// Socket receive and send buffers asked of the kernel (which caps them at its
  /// maximum). Large, so that a burst arriving while the server sends is not dropped.
  int socketBufferBytes = 1024 * 1024;
  /// What the server has for a peer is held and handed over once a send tick, one
  /// packet a delivery kind, so that a peer gets one datagram a tick however many
  /// players spoke. The members of a room share its tick; rooms' and lone peers' ticks
  /// are spread over the tick. 0 sends at the end of every service.
  int sendTickMs = 33;
  /// Announced to clients so that they can switch region.
  RegionList regions;
  /// Where time comes from (null: the system clock); tests pass a manual clock.
  std::shared_ptr<Clock> clock;
  /// The server stamp at start-up (tests start near the wrap).
  uint32_t startStamp = 0;
  // Limits per peer.
  double messagesPerSecond = 400.0;
  double messageBurst = 800.0;
  double bytesPerSecond = 256.0 * 1024.0;
  double byteBurst = 512.0 * 1024.0;
  int failedJoinsPerMinute = 10;
  int roomsPerMinute = 10;
  /// Where log lines go (null: the engine log of the current instance, else stderr).
  std::function<void(LogLevel, std::string_view)> log;
};

/// What the server has handled since it started.
struct RoomServerStats {
  uint64_t messagesIn = 0;
  /// State streams taken in, and the copies sent to the other players in their rooms.
  uint64_t streamsIn = 0;
  uint64_t streamCopiesOut = 0;
  /// Messages dropped by the limits per peer.
  uint64_t throttled = 0;
  /// Messages to peers (each copy counts, a replaced stream once), and state-stream
  /// copies that a newer one of the same view replaced before they left.
  uint64_t messagesOut = 0;
  uint64_t streamsReplaced = 0;
  /// UDP datagrams the server's sockets took in and sent.
  uint64_t datagramsIn = 0;
  uint64_t datagramsOut = 0;
  /// Calls of Service (each costs ENet passes over all its peers).
  uint64_t services = 0;
};

class RoomServer {
 public:
  explicit RoomServer(RoomServerConfig config = {});
  ~RoomServer();
  RoomServer(const RoomServer&) = delete;
  RoomServer& operator=(const RoomServer&) = delete;

  /// False when the host could not be created (address in use, bad address); the
  /// reason is logged.
  bool ok() const;
  /// The UDP port it listens on.
  uint16_t port() const;
  const std::string& address() const;
  /// ENet hosts sharing the port.
  int hostCount() const;
  const RoomServerStats& stats() const;
  /// The receive buffer the kernel granted the socket, in bytes (0 when not listening).
  int receiveBufferBytes() const;

  /// Handles the events that are waiting, waiting up to `timeoutMs` for the first, then
  /// sends what is queued for the peers whose send tick has come. Returns the number of
  /// events handled.
  int Service(uint32_t timeoutMs = 0);
  /// The program's loop: services in cycles of `cycle` until `stopRequested` returns
  /// true, sleeping out what is left of each cycle.
  void Run(const std::function<bool()>& stopRequested, std::chrono::microseconds cycle = std::chrono::microseconds(1000));
  /// Tells every peer the server is going and disconnects them.
  void Shutdown();

  /// The shared 32-bit millisecond stamp.
  uint32_t ServerTimestamp() const;
  int peerCount() const;
  int roomCount() const;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace engine
