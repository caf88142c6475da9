#pragma once
// The room client's ENet connection to one server: a host with a single peer and two
// channels, one reliable for messages and one unreliable for state streams.

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "engine/net/enet_library.h"

struct _ENetHost;
struct _ENetPeer;

namespace engine {

class RoomTransport {
 public:
  /// What one poll of the socket found.
  struct Event {
    enum class Kind { None, Connected, Received, Disconnected };
    Kind kind = Kind::None;
    std::vector<uint8_t> bytes;  // Received: the message
    uint32_t data = 0;           // Disconnected: the reason the server gave, 0 for none
  };

  /// Opens a socket and starts connecting; null (with a log line) when it cannot.
  static std::unique_ptr<RoomTransport> Open(const std::string& host, uint16_t port);
  ~RoomTransport();
  RoomTransport(const RoomTransport&) = delete;
  RoomTransport& operator=(const RoomTransport&) = delete;

  /// The server peer is still there (no disconnect has been polled).
  bool hasPeer() const { return peer_ != nullptr; }
  /// Queues bytes on the reliable or the stream channel; false when nothing was queued.
  bool Send(std::span<const uint8_t> bytes, bool reliable);
  /// Takes the next waiting event without blocking; false when none waits. After a
  /// disconnect event the peer is gone.
  bool Poll(Event& event);
  /// Sends what is queued now.
  void Flush();
  /// Drops the peer at once with a last word to the server; nothing is sent after.
  void DisconnectNow();

 private:
  RoomTransport() = default;

  EnetLibrary library_;
  _ENetHost* host_ = nullptr;
  _ENetPeer* peer_ = nullptr;
};

}  // namespace engine
