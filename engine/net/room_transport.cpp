/*
 * Runs the client end of one ENet connection. Open resolves the host, creates the socket and
 * starts the handshake, whose outcome arrives later as an event from Poll. Poll also drives ENet's
 * own sending and receiving, so it has to be called regularly. peer_ is the shared state: Send
 * refuses without it, and both a polled disconnect and DisconnectNow clear it.
 */
#include "engine/net/room_transport.h"

#include <enet/enet.h>

#include "engine/core/log.h"

namespace engine {

namespace {
constexpr enet_uint8 kReliableChannel = 0;
constexpr enet_uint8 kStreamChannel = 1;
constexpr size_t kChannels = 2;
}  // namespace

std::unique_ptr<RoomTransport> RoomTransport::Open(const std::string& host, uint16_t port) {
  std::unique_ptr<RoomTransport> transport(new RoomTransport());
  if (!transport->library_.ok()) {
    Log::Error("Room client: ENet did not start");
    return nullptr;
  }
  ENetAddress address{};
  // A numeric address is tried first, so a name lookup, which can block, runs only when the text
  // is not one.
  if (enet_address_set_host_ip(&address, host.c_str()) != 0 && enet_address_set_host(&address, host.c_str()) != 0) {
    Log::Warning("Room client: cannot resolve " + host);
    return nullptr;
  }
  address.port = port;
  // The null address makes a host that accepts no incoming connections; the two zeros leave
  // bandwidth unlimited.
  transport->host_ = enet_host_create(nullptr, 1, kChannels, 0, 0);
  if (transport->host_ == nullptr) {
    Log::Error("Room client: cannot open a socket");
    return nullptr;
  }
  transport->peer_ = enet_host_connect(transport->host_, &address, kChannels, 0);
  if (transport->peer_ == nullptr) {
    Log::Error("Room client: cannot connect to " + host + ":" + std::to_string(port));
    return nullptr;
  }
  enet_peer_ping_interval(transport->peer_, kEnetKeepAliveMs);
  return transport;
}

RoomTransport::~RoomTransport() {
  if (host_ != nullptr) enet_host_destroy(host_);
}

bool RoomTransport::Send(std::span<const uint8_t> bytes, bool reliable) {
  if (peer_ == nullptr) return false;
  ENetPacket* packet = enet_packet_create(bytes.data(), bytes.size(), reliable ? ENET_PACKET_FLAG_RELIABLE : 0);
  if (packet == nullptr) return false;
  // ENet owns the packet once it is queued; only a refused send leaves it to be destroyed here.
  if (enet_peer_send(peer_, reliable ? kReliableChannel : kStreamChannel, packet) != 0) {
    enet_packet_destroy(packet);
    return false;
  }
  return true;
}

bool RoomTransport::Poll(Event& event) {
  ENetEvent raw;
  if (host_ == nullptr || enet_host_service(host_, &raw, 0) <= 0) return false;
  event = Event{};
  switch (raw.type) {
    case ENET_EVENT_TYPE_CONNECT: event.kind = Event::Kind::Connected; break;
    case ENET_EVENT_TYPE_RECEIVE:
      event.kind = Event::Kind::Received;
      event.bytes.assign(raw.packet->data, raw.packet->data + raw.packet->dataLength);
      enet_packet_destroy(raw.packet);
      break;
    case ENET_EVENT_TYPE_DISCONNECT:
      event.kind = Event::Kind::Disconnected;
      event.data = raw.data;
      // The peer is gone: drop it before the host goes so nothing touches it again.
      peer_ = nullptr;
      break;
    case ENET_EVENT_TYPE_NONE: break;
  }
  return true;
}

void RoomTransport::Flush() {
  if (host_ != nullptr) enet_host_flush(host_);
}

void RoomTransport::DisconnectNow() {
  if (peer_ == nullptr) return;
  // ENet raises no disconnect event for this call, so Poll would not clear the peer.
  enet_peer_disconnect_now(peer_, 0);
  peer_ = nullptr;
}

}  // namespace engine
