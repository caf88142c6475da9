#include "engine/net/room_server.h"

#include <enet/enet.h>
#include <poll.h>
#include <sys/socket.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <deque>
#include <memory>
#include <optional>
#include <span>
#include <thread>
#include <unordered_map>
#include <vector>

#include "engine/net/batched_udp.h"
#include "engine/net/enet_library.h"
#include "engine/net/net_bundle.h"
#include "engine/net/net_message.h"
#include "engine/net/net_text.h"
#include "engine/net/rpc_target.h"
#include "engine/net/service_cycle.h"
#include "engine/net/wire_limits.h"
#include "engine/net/wire_reader.h"
#include "engine/net/wire_writer.h"

namespace engine {

namespace {

constexpr enet_uint8 kReliableChannel = 0;
constexpr enet_uint8 kStreamChannel = 1;
constexpr size_t kChannels = 2;
constexpr int32_t kViewsPerActor = 1000;
constexpr int32_t kMaxActor = 2'000'000;  // keeps actor * kViewsPerActor inside int32
constexpr size_t kMaxObjectsPerRoom = 4000;
constexpr size_t kMaxBufferedPerRoom = 4000;
constexpr int kMaxEventsPerService = 100000;
constexpr int kEnetReceiveBatch = 256;  // datagrams ENet reads per service call
constexpr int kMaxRounds = 64;
// One ENet host addresses at most this many peers; more players share the port among
// several hosts.
constexpr size_t kPeersPerHost = ENET_PROTOCOL_MAXIMUM_PEER_ID;
constexpr size_t kMaxHosts = 16;
// Peers' send ticks fall in this many slots of the tick, so that flushes are spread.
constexpr size_t kSendSlots = 32;
// A reliable bundle is sealed at this size and the next started (both leave in the
// same tick, in order).
constexpr size_t kReliableBundleBytes = 16 * 1024;
// A stream bundle stays under ENet's fragment size: a fragmented unreliable packet
// would be sent reliably.
constexpr size_t kStreamBundleBytes = 1100;

struct TokenBucket {
  double tokens = -1.0;  // below zero: not started
  double last = 0.0;
  bool Take(double amount, double now, double rate, double burst) {
    if (tokens < 0.0) {
      tokens = burst;
      last = now;
    }
    tokens = std::min(burst, tokens + std::max(0.0, now - last) * rate);
    last = now;
    if (tokens < amount) return false;
    tokens -= amount;
    return true;
  }
};

/// Timestamps of recent events, for "at most N a minute".
struct WindowCounter {
  std::deque<double> times;
  int Count(double now, double window) {
    while (!times.empty() && now - times.front() > window) times.pop_front();
    return static_cast<int>(times.size());
  }
};

struct ServerRoom;

/// A state-stream event of this tick in its room's log; its bytes are in the room's
/// arena. A view id of 0 marks one whose view is gone.
struct LoggedStream {
  int32_t viewId = 0;
  int32_t sender = 0;
  uint32_t offset = 0;
  uint32_t length = 0;
};

struct PeerState {
  uint32_t id = 0;
  ENetPeer* peer = nullptr;
  bool hello = false;
  bool kicked = false;
  std::string lobby;
  std::string nickname;
  ServerRoom* room = nullptr;
  int32_t actor = 0;
  WireTable props;
  TokenBucket messages;
  TokenBucket bytes;
  WindowCounter failedJoins;
  WindowCounter createdRooms;
  double lastDropLog = -1e9;
  uint64_t dropped = 0;
  // What waits for the peer's send tick.
  std::vector<uint8_t> reliableFramed;
  size_t reliableCount = 0;
  std::vector<std::vector<uint8_t>> reliableSealed;  // full bundles of this tick, in order
  bool scheduled = false;
  // The front of the peer's stream events (op and actor), built once an actor number.
  std::vector<uint8_t> streamHeader;
  int32_t streamHeaderActor = 0;
  // The view this peer last streamed, found its own when the server's objects were at
  // `streamCheckedAt` changes: a stream of it since spares the search of the room.
  int32_t streamView = 0;
  uint64_t streamCheckedAt = 0;
};

struct ServerObject {
  int32_t viewId = 0;
  int32_t owner = 0;  // 0 for room objects the room holds; a room object's taker
  bool roomObject = false;
  std::vector<uint8_t> instantiated;  // the event as joiners receive it
};

struct BufferedCall {
  int32_t viewId = 0;
  int32_t sender = 0;
  std::vector<uint8_t> event;
};

struct ServerRoom {
  uint32_t id = 0;
  std::string name;
  bool visible = true;
  bool open = true;
  uint8_t maxPlayers = 0;  // 0: no limit
  WireTable lobbyKeys;     // key -> null
  WireTable props;
  std::vector<PeerState*> members;  // rising actor numbers
  int32_t nextActor = 1;
  int32_t master = 0;
  int32_t lastRoomViewId = 0;
  std::vector<ServerObject> objects;  // creation order
  std::vector<BufferedCall> buffered; // send order
  // The members share the room's send tick: streams go once into the room's log, the
  // newest of a view in place of an older one, and each member's packet is built from
  // it at the tick, so that a stream is not copied into every member's queue.
  std::vector<LoggedStream> streamLog;  // first arrival order
  std::vector<uint8_t> streamBytes;
  bool scheduled = false;

  bool full() const { return maxPlayers != 0 && members.size() >= maxPlayers; }
  PeerState* Member(int32_t actor) const {
    for (PeerState* m : members) {
      if (m->actor == actor) return m;
    }
    return nullptr;
  }
  ServerObject* Object(int32_t viewId) {
    for (ServerObject& o : objects) {
      if (o.viewId == viewId) return &o;
    }
    return nullptr;
  }
  /// Whether `actor` streams the object: its owner, or the master while the room holds it.
  bool Controls(const ServerObject& o, int32_t actor) const {
    return o.owner != 0 ? o.owner == actor : o.roomObject && master == actor;
  }
};

struct Lobby {
  std::vector<std::unique_ptr<ServerRoom>> rooms;  // oldest first
  int players = 0;
  ServerRoom* Find(std::string_view name) const {
    for (const auto& r : rooms) {
      if (r->name == name) return r.get();
    }
    return nullptr;
  }
};

bool IsPropertyValue(const WireValue& v) {
  return v.type() != WireType::Bytes && v.type() != WireType::Table;
}

using net_text::Quote;

/// The view of a well-formed stream message, read without building its fields (the
/// most common message by far); nothing for any other, which the full decoder takes.
std::optional<int32_t> StreamView(std::span<const uint8_t> bytes) {
  WireReader r(bytes);
  uint8_t op = 0;
  int32_t view = 0;
  int32_t count = 0;
  if (!r.ReadOp(op) || op != static_cast<uint8_t>(NetOp::Stream) || !r.ReadInt(view) ||
      !r.ReadCount(count, 1, kNetMaxTailValues)) {
    return std::nullopt;
  }
  WireValue value;
  for (int32_t i = 0; i < count; ++i) {
    if (!r.ReadValue(value)) return std::nullopt;
  }
  if (!r.AtEnd()) return std::nullopt;
  return view;
}

}  // namespace

struct RoomServer::Impl {
  RoomServerConfig config;
  EnetLibrary library;
  /// Every host listens on the one port; the kernel keeps each client on one of them.
  std::vector<ENetHost*> hosts;
  uint16_t port = 0;
  double start = 0.0;
  std::unordered_map<uint32_t, std::unique_ptr<PeerState>> peers;
  uint32_t nextPeerId = 1;
  std::unordered_map<std::string, Lobby> lobbies;
  uint64_t nameCounter = 0;
  /// When the batch being handled was read: the rate limits' clock (one read a batch,
  /// not one a message).
  double batchTime = 0.0;
  RoomServerStats stats;
  /// Ids of the peers with something queued, by the slot of the tick they flush in.
  std::vector<uint32_t> sendSlots[kSendSlots];
  /// Ids of the rooms with something queued, by the slot of the tick they flush in.
  std::vector<uint32_t> roomSlots[kSendSlots];
  std::unordered_map<uint32_t, ServerRoom*> roomsById;
  uint32_t nextRoomId = 1;
  std::vector<uint32_t> dueScratch;
  std::vector<uint8_t> packetScratch;
  int64_t lastSlot = 0;
  /// Peers and rooms waiting for their ticks.
  size_t scheduledPeers = 0;
  /// Bumped whenever an object, a master or a membership changes anywhere.
  uint64_t objectChanges = 1;
  /// Something was handed to ENet since the last flush.
  bool handedOver = false;
  std::vector<uint32_t> lastSent;
  std::vector<uint32_t> lastReceived;

  explicit Impl(RoomServerConfig c) : config(std::move(c)) { start = Now(); }

  double Now() const {
    if (config.clock) return config.clock->Now();
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
  }

  uint32_t Stamp() const {
    const double elapsed = std::clamp(Now() - start, 0.0, 1e12);
    const auto ms = static_cast<uint64_t>(elapsed * 1000.0);
    return config.startStamp + static_cast<uint32_t>(ms & 0xffffffffu);
  }

  void Write(LogLevel level, const std::string& text) const {
    if (config.log) {
      config.log(level, text);
    } else {
      Log::Write(level, text);
    }
  }

  std::string Who(const PeerState& s) const {
    std::string who = "peer " + std::to_string(s.id);
    if (s.actor != 0) who += " (actor " + std::to_string(s.actor) + ")";
    return who;
  }

  // --- sending ---

  /// Queues a reliable message for the peer's next tick, after everything queued before.
  /// False when the peer is going.
  bool SendBytes(PeerState& s, std::span<const uint8_t> bytes) {
    if (s.kicked || s.peer == nullptr) return false;
    if (s.reliableCount > 0 && s.reliableFramed.size() + bytes.size() + 3 > kReliableBundleBytes) SealReliable(s);
    NetBundle::AppendFramed(s.reliableFramed, bytes);
    ++s.reliableCount;
    ++stats.messagesOut;
    Schedule(s);
    return true;
  }

  void SealReliable(PeerState& s) {
    if (s.reliableCount == 0) return;
    std::vector<uint8_t> packet;
    NetBundle::Seal(s.reliableFramed, s.reliableCount, packet);
    s.reliableSealed.push_back(std::move(packet));
    s.reliableFramed.clear();
    s.reliableCount = 0;
  }

  /// A member of a room goes with its room's tick, anyone else with its own.
  void Schedule(PeerState& s) {
    if (s.room != nullptr) {
      ScheduleRoom(*s.room);
      return;
    }
    if (s.scheduled) return;
    s.scheduled = true;
    ++scheduledPeers;
    sendSlots[s.id % kSendSlots].push_back(s.id);
  }

  void ScheduleRoom(ServerRoom& room) {
    if (room.scheduled) return;
    room.scheduled = true;
    ++scheduledPeers;
    roomSlots[room.id % kSendSlots].push_back(room.id);
  }

  void HandOver(PeerState& s, std::span<const uint8_t> bytes, bool reliable) {
    handedOver = true;
    ENetPacket* packet = enet_packet_create(bytes.data(), bytes.size(), reliable ? ENET_PACKET_FLAG_RELIABLE : 0);
    if (packet == nullptr) return;
    if (enet_peer_send(s.peer, reliable ? kReliableChannel : kStreamChannel, packet) != 0) enet_packet_destroy(packet);
  }

  /// Hands the reliable bundles queued for the peer to ENet, in order.
  void FlushPeer(PeerState& s) {
    if (s.peer == nullptr) return;
    SealReliable(s);
    for (const std::vector<uint8_t>& packet : s.reliableSealed) HandOver(s, packet, true);
    s.reliableSealed.clear();
  }

  /// Each member's reliable messages, then the room's streams but its own; the log
  /// starts again empty.
  void FlushRoom(ServerRoom& room) {
    for (PeerState* m : room.members) {
      if (m->kicked || m->peer == nullptr) continue;
      FlushPeer(*m);
      SendLoggedStreams(room, *m);
    }
    room.streamLog.clear();
    room.streamBytes.clear();
  }

  /// Bundles the room's logged streams for one member, each bundle under the fragment
  /// size; a bundle of one is the event alone.
  void SendLoggedStreams(const ServerRoom& room, PeerState& m) {
    packetScratch.clear();
    packetScratch.push_back(static_cast<uint8_t>(NetOp::Bundle));
    size_t count = 0;
    std::span<const uint8_t> only;
    const auto seal = [&] {
      HandOver(m, count == 1 ? only : std::span<const uint8_t>(packetScratch), false);
      packetScratch.resize(1);
      count = 0;
    };
    for (const LoggedStream& e : room.streamLog) {
      if (e.viewId == 0 || e.sender == m.actor) continue;
      const std::span<const uint8_t> bytes(room.streamBytes.data() + e.offset, e.length);
      if (count > 0 && packetScratch.size() + bytes.size() + 3 > kStreamBundleBytes) seal();
      NetBundle::AppendFramed(packetScratch, bytes);
      only = bytes;
      ++count;
      ++stats.messagesOut;
      ++stats.streamCopiesOut;
    }
    if (count > 0) seal();
  }

  /// Flushes the peers whose slots of the tick have come since the last call (every
  /// queued peer when there is no tick).
  void RunSendTicks() {
    if (scheduledPeers == 0 && config.sendTickMs > 0) {
      lastSlot = CurrentSlot();
      return;
    }
    size_t slots = kSendSlots;
    size_t first = 0;
    if (config.sendTickMs > 0) {
      const int64_t current = CurrentSlot();
      const int64_t passed = std::clamp<int64_t>(current - lastSlot, 0, static_cast<int64_t>(kSendSlots));
      first = static_cast<size_t>((lastSlot + 1) % static_cast<int64_t>(kSendSlots));
      slots = static_cast<size_t>(passed);
      lastSlot = current;
    }
    for (size_t i = 0; i < slots; ++i) {
      std::vector<uint32_t>& slot = sendSlots[(first + i) % kSendSlots];
      dueScratch.swap(slot);
      for (uint32_t id : dueScratch) {
        auto it = peers.find(id);
        if (it == peers.end() || !it->second->scheduled) continue;
        it->second->scheduled = false;
        --scheduledPeers;
        FlushPeer(*it->second);
      }
      dueScratch.clear();
      dueScratch.swap(roomSlots[(first + i) % kSendSlots]);
      for (uint32_t id : dueScratch) {
        auto it = roomsById.find(id);
        if (it == roomsById.end() || !it->second->scheduled) continue;
        it->second->scheduled = false;
        --scheduledPeers;
        FlushRoom(*it->second);
      }
      dueScratch.clear();
    }
  }

  int64_t CurrentSlot() const {
    const double slotSeconds = static_cast<double>(config.sendTickMs) / 1000.0 / static_cast<double>(kSendSlots);
    const double slots = std::clamp((Now() - start) / slotSeconds, 0.0, 9e15);
    return static_cast<int64_t>(slots);
  }

  void CountDatagrams() {
    lastSent.resize(hosts.size(), 0);
    lastReceived.resize(hosts.size(), 0);
    for (size_t i = 0; i < hosts.size(); ++i) {
      stats.datagramsOut += hosts[i]->totalSentPackets - lastSent[i];
      stats.datagramsIn += hosts[i]->totalReceivedPackets - lastReceived[i];
      lastSent[i] = hosts[i]->totalSentPackets;
      lastReceived[i] = hosts[i]->totalReceivedPackets;
    }
  }

  std::optional<std::vector<uint8_t>> Encode(const NetMessage& m) const {
    std::string error;
    auto bytes = m.Encode(&error);
    if (!bytes) Write(LogLevel::Error, "Room server could not encode op " + std::to_string(static_cast<int>(m.op)) + ": " + error);
    return bytes;
  }

  void Send(PeerState& s, const NetMessage& m) {
    if (auto bytes = Encode(m)) SendBytes(s, *bytes);
  }

  /// Queues to every member but `except` (0: none); the number of players it was
  /// queued to.
  int Broadcast(ServerRoom& room, const std::vector<uint8_t>& bytes, int32_t except) {
    int queued = 0;
    for (PeerState* m : room.members) {
      if (m->actor != except && SendBytes(*m, bytes)) ++queued;
    }
    return queued;
  }

  void Broadcast(ServerRoom& room, const NetMessage& m, int32_t except) {
    if (auto bytes = Encode(m)) Broadcast(room, *bytes, except);
  }

  void Fail(PeerState& s, NetOp op, NetError code, std::string message) {
    Send(s, NetMessage::Make(NetOp::Failed, {WireValue::OfByte(static_cast<uint8_t>(op)),
                                             WireValue::OfInt(static_cast<int32_t>(code)),
                                             WireValue::OfString(std::move(message))}));
  }

  // --- peers ---

  void Kick(PeerState& s, NetKick reason, const std::string& why) {
    if (s.kicked) return;
    Write(LogLevel::Warning, "Room server dropped " + Who(s) + ": " + why);
    LeaveLobby(s);
    // What was queued (the reason's failure message among it) goes before the disconnect.
    FlushPeer(s);
    s.kicked = true;
    enet_peer_disconnect(s.peer, static_cast<enet_uint32>(reason));
    handedOver = true;
  }

  void LeaveLobby(PeerState& s) {
    if (s.room != nullptr) RemoveFromRoom(s);
    if (s.hello) {
      auto it = lobbies.find(s.lobby);
      if (it != lobbies.end()) {
        --it->second.players;
        if (it->second.players <= 0 && it->second.rooms.empty()) lobbies.erase(it);
      }
      s.hello = false;
    }
  }

  void OnConnect(ENetPeer* peer) {
    if (peers.size() >= config.maxPeers) {
      enet_peer_disconnect_now(peer, static_cast<enet_uint32>(NetKick::Full));
      return;
    }
    auto state = std::make_unique<PeerState>();
    state->id = nextPeerId++;
    state->peer = peer;
    peer->data = state.get();
    // State streams are sent at a fixed rate and the next one replaces a lost one: ENet's
    // round-trip throttle only drops them when the queue briefly grows.
    enet_peer_throttle_configure(peer, ENET_PEER_PACKET_THROTTLE_INTERVAL, ENET_PEER_PACKET_THROTTLE_ACCELERATION, 0);
    enet_peer_ping_interval(peer, kEnetKeepAliveMs);
    peers[state->id] = std::move(state);
  }

  void OnDisconnect(ENetPeer* peer) {
    auto* s = static_cast<PeerState*>(peer->data);
    if (s == nullptr) return;
    LeaveLobby(*s);
    peer->data = nullptr;
    if (s->scheduled) --scheduledPeers;
    peers.erase(s->id);
  }

  // --- hosts ---

  /// A host that shares the port with the others: bound by hand, with port reuse set
  /// before the bind.
  ENetHost* CreateSharedHost(const ENetAddress& address, size_t peerLimit) {
    ENetHost* host = enet_host_create(nullptr, peerLimit, kChannels, 0, 0);
    if (host == nullptr) return nullptr;
    const int on = 1;
    if (setsockopt(host->socket, SOL_SOCKET, SO_REUSEPORT, &on, sizeof on) != 0 ||
        enet_socket_bind(host->socket, &address) != 0) {
      enet_host_destroy(host);
      return nullptr;
    }
    return host;
  }

  void DestroyHosts() {
    for (ENetHost* host : hosts) {
      BatchedUdp::Release(host->socket);
      enet_host_destroy(host);
    }
    hosts.clear();
  }

  /// Handles one host's waiting events (waiting up to `timeoutMs` for the first), at most
  /// `limit` of them, then sends what they produced. Returns the events handled.
  int ServiceHost(ENetHost& host, uint32_t timeoutMs, int limit) {
    int handled = 0;
    ENetEvent event;
    // A round: ENet reads a batch of datagrams, then its queue is drained without reading
    // more. Another round when that batch was full, or when ENet stopped reading at a
    // connection or a disconnection (it hands those over at once, so a storm of joins
    // would otherwise be taken one a round). At most kMaxRounds, so that a flood cannot
    // keep the call from returning.
    for (int round = 0; round < kMaxRounds && handled < limit; ++round) {
      const uint32_t before = host.totalReceivedPackets;
      int result = enet_host_service(&host, &event, round == 0 ? timeoutMs : 0);
      batchTime = Now();
      const bool cutShort =
          result > 0 && (event.type == ENET_EVENT_TYPE_CONNECT || event.type == ENET_EVENT_TYPE_DISCONNECT);
      while (result > 0 && handled < limit) {
        ++handled;
        OnEvent(event);
        result = enet_host_check_events(&host, &event);
      }
      // Working through a backlog: the next service sends ENet's acknowledgements before
      // it reads the next batch, with no flush of its own (a pass over every peer).
      if (!cutShort && host.totalReceivedPackets - before < static_cast<uint32_t>(kEnetReceiveBatch)) break;
    }
    return handled;
  }

  void OnEvent(ENetEvent& event) {
    // A connection or a disconnection may leave ENet something to answer at once.
    if (event.type != ENET_EVENT_TYPE_RECEIVE) handedOver = true;
    switch (event.type) {
      case ENET_EVENT_TYPE_CONNECT: OnConnect(event.peer); break;
      case ENET_EVENT_TYPE_RECEIVE:
        OnReceive(event.peer, *event.packet);
        enet_packet_destroy(event.packet);
        break;
      case ENET_EVENT_TYPE_DISCONNECT: OnDisconnect(event.peer); break;
      case ENET_EVENT_TYPE_NONE: break;
    }
  }

  void OnReceive(ENetPeer* peer, const ENetPacket& packet) {
    auto* s = static_cast<PeerState*>(peer->data);
    if (s == nullptr || s->kicked) return;
    const double now = batchTime;
    ++stats.messagesIn;
    if (!s->messages.Take(1.0, now, config.messagesPerSecond, config.messageBurst) ||
        !s->bytes.Take(static_cast<double>(packet.dataLength), now, config.bytesPerSecond, config.byteBurst)) {
      ++s->dropped;
      ++stats.throttled;
      if (now - s->lastDropLog >= 1.0) {
        s->lastDropLog = now;
        Write(LogLevel::Warning, "Room server throttled " + Who(*s) + ": over its message rate, " +
                                     std::to_string(s->dropped) + " dropped");
      }
      return;
    }
    const std::span<const uint8_t> bytes(packet.data, packet.dataLength);
    if (const std::optional<int32_t> view = StreamView(bytes)) {
      OnStream(*s, *view, bytes);
      return;
    }
    std::string error;
    auto message = NetMessage::Decode(bytes, &error);
    if (!message) {
      Kick(*s, NetKick::Malformed, "malformed message (" + error + ")");
      return;
    }
    if (message->op == NetOp::Stream) {
      OnStream(*s, message->Int(0), bytes);
      return;
    }
    Handle(*s, *message);
  }

  // --- operations ---

  void Handle(PeerState& s, const NetMessage& m) {
    if (!s.hello && m.op != NetOp::Hello) {
      Kick(s, NetKick::Malformed, "op " + std::to_string(static_cast<int>(m.op)) + " before hello");
      return;
    }
    switch (m.op) {
      case NetOp::Hello: OnHello(s, m); return;
      case NetOp::Ping:
        Send(s, NetMessage::Make(NetOp::Pong, {WireValue::OfInt(m.Int(0)), WireValue::OfInt(static_cast<int32_t>(Stamp())),
                                               WireValue::OfInt(lobbies[s.lobby].players)}));
        // The client reads the server's time off the round trip: the tick would skew it.
        FlushPeer(s);
        return;
      case NetOp::SetNickname:
        s.nickname = m.Str(0);
        if (s.room != nullptr) {
          Broadcast(*s.room, NetMessage::Make(NetOp::NickChanged, {WireValue::OfInt(s.actor), WireValue::OfString(s.nickname)}), s.actor);
        }
        return;
      case NetOp::CreateRoom: OnCreate(s, m); return;
      case NetOp::JoinRoom: OnJoin(s, m); return;
      case NetOp::JoinRandom: OnJoinRandom(s, m); return;
      case NetOp::LeaveRoom:
        if (s.room == nullptr) {
          Fail(s, m.op, NetError::NotReady, "Not in a room");
          return;
        }
        RemoveFromRoom(s);
        Send(s, NetMessage::Make(NetOp::LeftRoom, {}));
        return;
      case NetOp::SetRoomProps: OnRoomProps(s, m); return;
      case NetOp::SetRoomFlag: OnRoomFlag(s, m); return;
      case NetOp::SetPlayerProps: OnPlayerProps(s, m); return;
      case NetOp::Rpc: OnRpc(s, m); return;
      case NetOp::Instantiate: OnInstantiate(s, m); return;
      case NetOp::Destroy: OnDestroy(s, m); return;
      case NetOp::Ownership: OnOwnership(s, m); return;
      default:
        Kick(s, NetKick::Malformed, "op " + std::to_string(static_cast<int>(m.op)) + " is not for the server");
        return;
    }
  }

  void OnHello(PeerState& s, const NetMessage& m) {
    if (s.hello) {
      Kick(s, NetKick::Malformed, "second hello");
      return;
    }
    if (m.Str(0).empty()) {
      Kick(s, NetKick::Malformed, "hello without an app id");
      return;
    }
    s.hello = true;
    s.lobby = m.Str(0) + '\n' + m.Str(1);
    s.nickname = m.Str(2);
    Lobby& lobby = lobbies[s.lobby];
    ++lobby.players;
    Send(s, NetMessage::Make(NetOp::Welcome, {WireValue::OfInt(static_cast<int32_t>(Stamp())), WireValue::OfInt(lobby.players),
                                              WireValue::OfTable(config.regions.ToTable())}));
    FlushPeer(s);
  }

  bool CheckProps(PeerState& s, NetOp op, const WireTable& props) {
    for (const WireEntry& e : props.entries) {
      if (!IsPropertyValue(e.value)) {
        Fail(s, op, NetError::BadRequest, "Property " + Quote(e.key) + " has a " + e.value.Describe() + " value");
        return false;
      }
    }
    return true;
  }

  std::string NewRoomName(const Lobby& lobby) {
    for (;;) {
      std::string name = "room-" + std::to_string(++nameCounter);
      if (lobby.Find(name) == nullptr) return name;
    }
  }

  void OnCreate(PeerState& s, const NetMessage& m) {
    if (s.room != nullptr) {
      Fail(s, m.op, NetError::NotReady, "Already in a room");
      return;
    }
    const double now = Now();
    if (s.createdRooms.Count(now, 60.0) >= config.roomsPerMinute) {
      Write(LogLevel::Warning, "Room server refused a room from " + Who(s) + ": too many rooms a minute");
      Fail(s, m.op, NetError::TooManyAttempts, "Too many rooms created");
      return;
    }
    Lobby& lobby = lobbies[s.lobby];
    std::string name = m.Str(0);
    if (!name.empty() && lobby.Find(name) != nullptr) {
      Fail(s, m.op, NetError::RoomExists, "A room named " + Quote(name) + " exists");
      return;
    }
    if (!CheckProps(s, m.op, m.Table(5)) || !CheckProps(s, m.op, m.Table(6))) return;
    if (name.empty()) name = NewRoomName(lobby);
    s.createdRooms.times.push_back(now);
    auto room = std::make_unique<ServerRoom>();
    room->id = nextRoomId++;
    roomsById[room->id] = room.get();
    room->name = name;
    room->visible = m.Bool(1);
    room->open = m.Bool(2);
    room->maxPlayers = m.Byte(3);
    for (const WireEntry& e : m.Table(4).entries) room->lobbyKeys.Set(e.key, WireValue::Null());
    room->props.Merge(m.Table(5));
    ServerRoom* raw = room.get();
    lobby.rooms.push_back(std::move(room));
    AddToRoom(*raw, s, true, m.Table(6));
  }

  void AddToRoom(ServerRoom& room, PeerState& s, bool created, const WireTable& props) {
    ++objectChanges;
    s.room = &room;
    s.actor = room.nextActor++;
    s.props = WireTable();
    s.props.Merge(props);
    if (created) room.master = s.actor;
    Broadcast(room, NetMessage::Make(NetOp::PlayerJoined, {WireValue::OfInt(s.actor), WireValue::OfString(s.nickname),
                                                          WireValue::OfTable(s.props)}),
              0);
    room.members.push_back(&s);
    Send(s, NetMessage::Make(NetOp::Joined,
                             {WireValue::OfBool(created), WireValue::OfString(room.name), WireValue::OfBool(room.visible),
                              WireValue::OfBool(room.open), WireValue::OfByte(room.maxPlayers),
                              WireValue::OfTable(room.lobbyKeys), WireValue::OfTable(room.props), WireValue::OfInt(s.actor),
                              WireValue::OfInt(room.master), WireValue::OfInt(room.lastRoomViewId)}));
    for (PeerState* member : room.members) {
      Send(s, NetMessage::Make(NetOp::PlayerInfo, {WireValue::OfInt(member->actor), WireValue::OfString(member->nickname),
                                                  WireValue::OfTable(member->props)}));
    }
    Send(s, NetMessage::Make(NetOp::JoinDone, {}));
    // Objects first, so that every replayed call finds its view.
    for (const ServerObject& o : room.objects) SendBytes(s, o.instantiated);
    // Room objects someone has taken over, so that the joiner knows who streams them.
    for (const ServerObject& o : room.objects) {
      if (o.roomObject && o.owner != 0) {
        Send(s, NetMessage::Make(NetOp::OwnerChanged, {WireValue::OfInt(o.viewId), WireValue::OfInt(o.owner)}));
      }
    }
    for (const BufferedCall& c : room.buffered) SendBytes(s, c.event);
  }

  bool JoinLimited(PeerState& s, NetOp op) {
    if (s.failedJoins.Count(Now(), 60.0) < config.failedJoinsPerMinute) return false;
    Write(LogLevel::Warning, "Room server refused a join from " + Who(s) + ": too many failed joins a minute");
    Fail(s, op, NetError::TooManyAttempts, "Too many failed joins");
    return true;
  }

  void FailJoin(PeerState& s, NetOp op, NetError code, std::string message) {
    s.failedJoins.times.push_back(Now());
    Fail(s, op, code, std::move(message));
  }

  void OnJoin(PeerState& s, const NetMessage& m) {
    if (s.room != nullptr) {
      Fail(s, m.op, NetError::NotReady, "Already in a room");
      return;
    }
    if (JoinLimited(s, m.op)) return;
    ServerRoom* room = lobbies[s.lobby].Find(m.Str(0));
    if (room == nullptr) {
      FailJoin(s, m.op, NetError::RoomMissing, "Room " + Quote(m.Str(0)) + " does not exist");
    } else if (!room->open) {
      FailJoin(s, m.op, NetError::RoomClosed, "Room " + Quote(m.Str(0)) + " is closed");
    } else if (room->full()) {
      FailJoin(s, m.op, NetError::RoomFull, "Room " + Quote(m.Str(0)) + " is full");
    } else if (room->nextActor > kMaxActor) {
      Fail(s, m.op, NetError::RoomFull, "Room " + Quote(m.Str(0)) + " is full");
    } else if (CheckProps(s, m.op, m.Table(1))) {
      AddToRoom(*room, s, false, m.Table(1));
    }
  }

  static bool Matches(const ServerRoom& room, const WireTable& expected, uint8_t maxPlayers) {
    if (!room.open || !room.visible || room.full() || room.nextActor > kMaxActor) return false;
    if (maxPlayers != 0 && room.maxPlayers != maxPlayers) return false;
    for (const WireEntry& e : expected.entries) {
      if (room.lobbyKeys.Find(e.key) == nullptr) return false;
      const WireValue* v = room.props.Find(e.key);
      if (v == nullptr || !(*v == e.value)) return false;
    }
    return true;
  }

  void OnJoinRandom(PeerState& s, const NetMessage& m) {
    if (s.room != nullptr) {
      Fail(s, m.op, NetError::NotReady, "Already in a room");
      return;
    }
    if (!CheckProps(s, m.op, m.Table(2))) return;
    for (const auto& room : lobbies[s.lobby].rooms) {
      if (Matches(*room, m.Table(0), m.Byte(1))) {
        AddToRoom(*room, s, false, m.Table(2));
        return;
      }
    }
    Fail(s, m.op, NetError::NoRandomMatch, "No match found");
  }

  void RemoveFromRoom(PeerState& s) {
    ServerRoom* room = s.room;
    if (room == nullptr) return;
    const int32_t actor = s.actor;
    ++objectChanges;
    std::erase(room->members, &s);
    std::vector<int32_t> gone;
    // The room takes back what the leaver held; the clients do the same on PlayerLeft.
    for (ServerObject& o : room->objects) {
      if (o.roomObject && o.owner == actor) o.owner = 0;
    }
    std::erase_if(room->objects, [&](const ServerObject& o) {
      if (o.roomObject || o.owner != actor) return false;
      gone.push_back(o.viewId);
      return true;
    });
    std::erase_if(room->buffered, [&](const BufferedCall& c) {
      return c.sender == actor || std::find(gone.begin(), gone.end(), c.viewId) != gone.end();
    });
    DropQueuedStreams(*room, gone);
    s.room = nullptr;
    s.actor = 0;
    s.props = WireTable();
    // What the room's tick would have taken now waits for the peer's own.
    if (s.reliableCount > 0 || !s.reliableSealed.empty()) Schedule(s);
    if (room->members.empty()) {
      roomsById.erase(room->id);
      if (room->scheduled) --scheduledPeers;
      Lobby& lobby = lobbies[s.lobby];
      std::erase_if(lobby.rooms, [&](const std::unique_ptr<ServerRoom>& r) { return r.get() == room; });
      return;
    }
    // Members are kept in rising actor order, so the first is the lowest.
    if (room->master == actor) room->master = room->members.front()->actor;
    Broadcast(*room, NetMessage::Make(NetOp::PlayerLeft, {WireValue::OfInt(actor), WireValue::OfInt(room->master)}), 0);
  }

  /// Unsent streams of views that are gone: they would follow the destroy.
  static void DropQueuedStreams(ServerRoom& room, const std::vector<int32_t>& views) {
    if (views.empty()) return;
    for (LoggedStream& e : room.streamLog) {
      if (std::find(views.begin(), views.end(), e.viewId) != views.end()) e.viewId = 0;
    }
  }

  /// The current values of the keys a refused write named (null where absent).
  static WireTable Correction(const WireTable& current, const WireTable& asked) {
    WireTable out;
    for (const WireEntry& e : asked.entries) {
      const WireValue* v = current.Find(e.key);
      out.Set(e.key, v != nullptr ? *v : WireValue::Null());
    }
    return out;
  }

  void OnRoomProps(PeerState& s, const NetMessage& m) {
    ServerRoom* room = s.room;
    if (room == nullptr) {
      Fail(s, m.op, NetError::NotReady, "Not in a room");
      return;
    }
    const WireTable& changes = m.Table(0);
    if (room->master != s.actor) {
      Write(LogLevel::Warning, "Room server refused room properties from " + Who(s) + ": not the master client");
      Fail(s, m.op, NetError::NotAllowed, "Only the master client writes room properties");
      Send(s, NetMessage::Make(NetOp::RoomProps, {WireValue::OfInt(0), WireValue::OfTable(Correction(room->props, changes))}));
      return;
    }
    WireTable merged = room->props;
    merged.Merge(changes);
    if (!CheckProps(s, m.op, changes) || merged.size() > kWireMaxTableKeys) {
      if (merged.size() > kWireMaxTableKeys) Fail(s, m.op, NetError::BadRequest, "Too many room properties");
      Send(s, NetMessage::Make(NetOp::RoomProps, {WireValue::OfInt(0), WireValue::OfTable(Correction(room->props, changes))}));
      return;
    }
    room->props = std::move(merged);
    Broadcast(*room, NetMessage::Make(NetOp::RoomProps, {WireValue::OfInt(s.actor), WireValue::OfTable(changes)}), 0);
  }

  void OnRoomFlag(PeerState& s, const NetMessage& m) {
    ServerRoom* room = s.room;
    if (room == nullptr) {
      Fail(s, m.op, NetError::NotReady, "Not in a room");
      return;
    }
    const uint8_t flag = m.Byte(0);
    if (room->master != s.actor || flag > static_cast<uint8_t>(RoomFlag::Open)) {
      Write(LogLevel::Warning, "Room server refused a room flag from " + Who(s) + ": not the master client");
      Fail(s, m.op, NetError::NotAllowed, "Only the master client opens, closes, shows or hides the room");
      Send(s, NetMessage::Make(NetOp::RoomFlags, {WireValue::OfBool(room->visible), WireValue::OfBool(room->open)}));
      return;
    }
    (flag == static_cast<uint8_t>(RoomFlag::Open) ? room->open : room->visible) = m.Bool(1);
    Broadcast(*room, NetMessage::Make(NetOp::RoomFlags, {WireValue::OfBool(room->visible), WireValue::OfBool(room->open)}), 0);
  }

  void OnPlayerProps(PeerState& s, const NetMessage& m) {
    ServerRoom* room = s.room;
    if (room == nullptr) {
      Fail(s, m.op, NetError::NotReady, "Not in a room");
      return;
    }
    const int32_t target = m.Int(0);
    const WireTable& changes = m.Table(1);
    if (target != s.actor) {
      Write(LogLevel::Warning, "Room server refused properties of actor " + std::to_string(target) + " from " + Who(s));
      Fail(s, m.op, NetError::NotAllowed, "Players write only their own properties");
      if (PeerState* owner = room->Member(target)) {
        Send(s, NetMessage::Make(NetOp::PlayerProps, {WireValue::OfInt(0), WireValue::OfInt(target),
                                                      WireValue::OfTable(Correction(owner->props, changes))}));
      }
      return;
    }
    WireTable merged = s.props;
    merged.Merge(changes);
    if (!CheckProps(s, m.op, changes) || merged.size() > kWireMaxTableKeys) {
      if (merged.size() > kWireMaxTableKeys) Fail(s, m.op, NetError::BadRequest, "Too many player properties");
      Send(s, NetMessage::Make(NetOp::PlayerProps, {WireValue::OfInt(0), WireValue::OfInt(target),
                                                    WireValue::OfTable(Correction(s.props, changes))}));
      return;
    }
    s.props = std::move(merged);
    Broadcast(*room, NetMessage::Make(NetOp::PlayerProps, {WireValue::OfInt(s.actor), WireValue::OfInt(s.actor),
                                                          WireValue::OfTable(changes)}),
              0);
  }

  void OnRpc(PeerState& s, const NetMessage& m) {
    ServerRoom* room = s.room;
    const std::string method = m.Str(1);
    if (room == nullptr) {
      Write(LogLevel::Warning, "Room server dropped call " + Quote(method) + " from " + Who(s) + ": not in a room");
      return;
    }
    const int32_t viewId = m.Int(0);
    const uint8_t targetByte = m.Byte(2);
    if (!IsKnownTarget(targetByte)) {
      Kick(s, NetKick::Malformed, "call target " + std::to_string(targetByte));
      return;
    }
    if (room->Object(viewId) == nullptr) {
      Write(LogLevel::Warning, "Room server dropped call " + Quote(method) + " from " + Who(s) + ": view " +
                                   std::to_string(viewId) + " does not exist");
      return;
    }
    // The sender is the peer's own actor: no field of the call can name another.
    std::vector<WireValue> fields = {WireValue::OfInt(s.actor), WireValue::OfInt(static_cast<int32_t>(Stamp())),
                                     WireValue::OfInt(viewId), WireValue::OfString(method)};
    for (const WireValue& v : m.Tail()) fields.push_back(v);
    auto bytes = Encode(NetMessage::Make(NetOp::RpcEvent, std::move(fields)));
    if (!bytes) return;
    const auto target = static_cast<RpcTarget>(targetByte);
    switch (target) {
      case RpcTarget::All:
      case RpcTarget::Others:
      case RpcTarget::AllBuffered:
      case RpcTarget::OthersBuffered: Broadcast(*room, *bytes, s.actor); break;
      case RpcTarget::MasterClient:
        if (room->master != s.actor) {
          if (PeerState* master = room->Member(room->master)) SendBytes(*master, *bytes);
        }
        break;
      case RpcTarget::Player:
        if (m.Int(3) != s.actor) {
          if (PeerState* one = room->Member(m.Int(3))) {
            SendBytes(*one, *bytes);
          } else {
            Write(LogLevel::Warning, "Room server dropped call " + Quote(method) + " from " + Who(s) + ": actor " +
                                         std::to_string(m.Int(3)) + " is not in the room");
          }
        }
        break;
    }
    if (IsBuffered(target)) {
      if (room->buffered.size() >= kMaxBufferedPerRoom) {
        Write(LogLevel::Warning, "Room server did not keep call " + Quote(method) + " from " + Who(s) + ": buffer full");
        return;
      }
      room->buffered.push_back({viewId, s.actor, std::move(*bytes)});
    }
  }

  void OnInstantiate(PeerState& s, const NetMessage& m) {
    ServerRoom* room = s.room;
    if (room == nullptr) {
      Fail(s, m.op, NetError::NotReady, "Not in a room");
      return;
    }
    const int32_t viewId = m.Int(6);
    const bool roomObject = m.Bool(7);
    const Vector3 pos = m.Vec(1);
    const float q[4] = {m.Float(2), m.Float(3), m.Float(4), m.Float(5)};
    std::string why;
    const int32_t low = roomObject ? 1 : s.actor * kViewsPerActor + 1;
    const int32_t high = low + kViewsPerActor - 2;
    bool finite = std::isfinite(pos.x) && std::isfinite(pos.y) && std::isfinite(pos.z);
    for (float f : q) finite = finite && std::isfinite(f);
    if (roomObject && room->master != s.actor) {
      why = "not the master client";
    } else if (viewId < low || viewId > high) {
      why = "view " + std::to_string(viewId) + " is outside its range";
    } else if (room->Object(viewId) != nullptr) {
      why = "view " + std::to_string(viewId) + " is in use";
    } else if (!finite) {
      why = "pose is not finite";
    } else if (room->objects.size() >= kMaxObjectsPerRoom) {
      why = "too many objects";
    }
    if (!why.empty()) {
      Write(LogLevel::Warning, "Room server refused object " + Quote(m.Str(0)) + " from " + Who(s) + ": " + why);
      Fail(s, m.op, NetError::NotAllowed, "Object refused: " + why);
      return;
    }
    const int32_t owner = roomObject ? 0 : s.actor;
    auto bytes = Encode(NetMessage::Make(
        NetOp::Instantiated, {WireValue::OfInt(owner), m.fields[0], m.fields[1], m.fields[2], m.fields[3], m.fields[4],
                              m.fields[5], WireValue::OfInt(viewId), WireValue::OfBool(roomObject), m.fields[8]}));
    if (!bytes) return;
    Broadcast(*room, *bytes, s.actor);
    if (roomObject) room->lastRoomViewId = std::max(room->lastRoomViewId, viewId);
    room->objects.push_back({viewId, owner, roomObject, std::move(*bytes)});
    ++objectChanges;
  }

  void OnDestroy(PeerState& s, const NetMessage& m) {
    ServerRoom* room = s.room;
    if (room == nullptr) return;
    const int32_t viewId = m.Int(0);
    ServerObject* object = room->Object(viewId);
    if (object == nullptr) return;  // already gone: two destroys of one pick-up
    const bool allowed = object->roomObject ? room->master == s.actor : object->owner == s.actor;
    if (!allowed) {
      Write(LogLevel::Warning, "Room server refused to destroy view " + std::to_string(viewId) + " for " + Who(s));
      Fail(s, m.op, NetError::NotAllowed, "Only the owner destroys an object");
      return;
    }
    std::erase_if(room->objects, [&](const ServerObject& o) { return o.viewId == viewId; });
    ++objectChanges;
    std::erase_if(room->buffered, [&](const BufferedCall& c) { return c.viewId == viewId; });
    DropQueuedStreams(*room, {viewId});
    Broadcast(*room, NetMessage::Make(NetOp::Destroyed, {WireValue::OfInt(viewId)}), s.actor);
  }

  // A room object changes hands only when the room holds it (or the asker already does):
  // a car someone drives is refused to the next, rather than snatched from under them.
  void OnOwnership(PeerState& s, const NetMessage& m) {
    ServerRoom* room = s.room;
    if (room == nullptr) {
      Fail(s, m.op, NetError::NotReady, "Not in a room");
      return;
    }
    const int32_t viewId = m.Int(0);
    const bool take = m.Bool(1);
    ServerObject* object = room->Object(viewId);
    std::string why;
    if (object == nullptr) {
      why = "view " + std::to_string(viewId) + " does not exist";
    } else if (!object->roomObject) {
      why = "view " + std::to_string(viewId) + " is a player's own";
    } else if (take && object->owner != 0 && object->owner != s.actor) {
      why = "view " + std::to_string(viewId) + " is held by actor " + std::to_string(object->owner);
    } else if (!take && object->owner != s.actor) {
      why = "view " + std::to_string(viewId) + " is not held by it";
    }
    if (!why.empty()) {
      Write(LogLevel::Warning, "Room server refused ownership from " + Who(s) + ": " + why);
      Fail(s, m.op, NetError::NotAllowed, "Ownership refused: " + why);
      return;
    }
    const int32_t owner = take ? s.actor : 0;
    if (object->owner == owner) return;
    // The last state the old controller sent reaches everyone before the new owner is
    // named, in order, so the new one takes up the object where it was left.
    for (LoggedStream& e : room->streamLog) {
      if (e.viewId != viewId) continue;
      const auto begin = room->streamBytes.begin() + e.offset;
      Broadcast(*room, std::vector<uint8_t>(begin, begin + e.length), e.sender);
      e.viewId = 0;
    }
    object->owner = owner;
    ++objectChanges;
    Broadcast(*room, NetMessage::Make(NetOp::OwnerChanged, {WireValue::OfInt(viewId), WireValue::OfInt(owner)}), 0);
  }

  void OnStream(PeerState& s, int32_t viewId, std::span<const uint8_t> raw) {
    ServerRoom* room = s.room;
    if (room == nullptr) return;
    if (s.streamView != viewId || s.streamCheckedAt != objectChanges) {
      const ServerObject* object = room->Object(viewId);
      if (object == nullptr) return;  // destroyed while the stream was under way
      if (!room->Controls(*object, s.actor)) return;
      s.streamView = viewId;
      s.streamCheckedAt = objectChanges;
    }
    // The event is the stream with the sender put in front: no re-encoding.
    if (s.streamHeaderActor != s.actor || s.streamHeader.empty()) {
      WireWriter w;
      w.WriteOp(static_cast<uint8_t>(NetOp::StreamEvent));
      w.WriteInt(s.actor);
      s.streamHeader = w.bytes();
      s.streamHeaderActor = s.actor;
    }
    const size_t length = s.streamHeader.size() + raw.size() - 1;
    if (raw.empty() || length > kWireMaxMessage) return;
    ++stats.streamsIn;
    const auto offset = static_cast<uint32_t>(room->streamBytes.size());
    room->streamBytes.insert(room->streamBytes.end(), s.streamHeader.begin(), s.streamHeader.end());
    room->streamBytes.insert(room->streamBytes.end(), raw.begin() + 1, raw.end());
    const LoggedStream logged{viewId, s.actor, offset, static_cast<uint32_t>(length)};
    // Only the latest state matters: an unsent one of the view is replaced in its place.
    for (LoggedStream& e : room->streamLog) {
      if (e.viewId == logged.viewId) {
        e = logged;
        stats.streamsReplaced += room->members.size() - 1;
        return;
      }
    }
    room->streamLog.push_back(logged);
    ScheduleRoom(*room);
  }
};

RoomServer::RoomServer(RoomServerConfig config) : impl_(std::make_unique<Impl>(std::move(config))) {
  Impl& d = *impl_;
  if (!d.library.ok()) {
    d.Write(LogLevel::Error, "Room server: ENet did not start");
    return;
  }
  ENetAddress address{};
  if (enet_address_set_host_ip(&address, d.config.address.c_str()) != 0 &&
      enet_address_set_host(&address, d.config.address.c_str()) != 0) {
    d.Write(LogLevel::Error, "Room server: bad address " + d.config.address);
    return;
  }
  address.port = d.config.port;
  d.config.maxPeers = std::clamp<size_t>(d.config.maxPeers, 1, kPeersPerHost * kMaxHosts * 9 / 10);
  const size_t maxPeers = d.config.maxPeers;
  // The kernel spreads clients over the hosts by a hash of their address, not evenly:
  // each host gets a tenth more slots than its share, and the total is enforced on
  // connection.
  const size_t hostCount = maxPeers <= kPeersPerHost ? 1 : (maxPeers * 11 / 10 + kPeersPerHost - 1) / kPeersPerHost;
  // One spare slot at least, so that a player over the limit is told the server is full.
  const size_t slots = std::min(kPeersPerHost, hostCount == 1 ? maxPeers + 1 : maxPeers * 11 / 10 / hostCount + 64);
  for (size_t i = 0; i < hostCount; ++i) {
    ENetHost* host = hostCount == 1 ? enet_host_create(&address, slots, kChannels, 0, 0) : d.CreateSharedHost(address, slots);
    if (host == nullptr) {
      d.Write(LogLevel::Error, "Room server: cannot listen on " + d.config.address + ":" + std::to_string(address.port));
      d.DestroyHosts();
      return;
    }
    host->maximumPacketSize = kWireMaxMessage;
    if (d.config.socketBufferBytes > 0) {
      enet_socket_set_option(host->socket, ENET_SOCKOPT_RCVBUF, d.config.socketBufferBytes);
      enet_socket_set_option(host->socket, ENET_SOCKOPT_SNDBUF, d.config.socketBufferBytes);
    }
    ENetAddress bound{};
    if (enet_socket_get_address(host->socket, &bound) == 0) host->address = bound;
    // The others join the port the first one was given.
    address.port = host->address.port;
    d.hosts.push_back(host);
    BatchedUdp::Adopt(host->socket);
  }
  d.port = address.port;
}

RoomServer::~RoomServer() {
  if (!impl_->hosts.empty()) {
    Shutdown();
    for (auto& [id, state] : impl_->peers) state->peer->data = nullptr;
    impl_->DestroyHosts();
  }
}

bool RoomServer::ok() const { return !impl_->hosts.empty(); }
uint16_t RoomServer::port() const { return impl_->port; }
const std::string& RoomServer::address() const { return impl_->config.address; }
int RoomServer::hostCount() const { return static_cast<int>(impl_->hosts.size()); }
const RoomServerStats& RoomServer::stats() const { return impl_->stats; }
int RoomServer::receiveBufferBytes() const {
  // ENet reads back only the socket's error, so ask the socket itself.
  if (impl_->hosts.empty()) return 0;
  int value = 0;
  socklen_t size = sizeof value;
  if (getsockopt(impl_->hosts.front()->socket, SOL_SOCKET, SO_RCVBUF, &value, &size) != 0) return 0;
  return value;
}

uint32_t RoomServer::ServerTimestamp() const { return impl_->Stamp(); }
int RoomServer::peerCount() const { return static_cast<int>(impl_->peers.size()); }

int RoomServer::roomCount() const {
  int count = 0;
  for (const auto& [key, lobby] : impl_->lobbies) count += static_cast<int>(lobby.rooms.size());
  return count;
}

int RoomServer::Service(uint32_t timeoutMs) {
  Impl& d = *impl_;
  if (d.hosts.empty()) return 0;
  ++d.stats.services;
  int handled = 0;
  if (d.hosts.size() == 1) {
    handled = d.ServiceHost(*d.hosts.front(), timeoutMs, kMaxEventsPerService);
  } else {
    // Several hosts: wait on all their sockets at once, then serve each without waiting.
    const bool readAhead = std::any_of(d.hosts.begin(), d.hosts.end(),
                                       [](const ENetHost* host) { return BatchedUdp::Pending(host->socket) > 0; });
    if (timeoutMs > 0 && !readAhead) {
      for (const ENetHost* host : d.hosts) BatchedUdp::Flush(host->socket);
      std::vector<pollfd> sockets;
      for (const ENetHost* host : d.hosts) sockets.push_back({host->socket, POLLIN, 0});
      poll(sockets.data(), sockets.size(), static_cast<int>(std::min<uint32_t>(timeoutMs, 1000)));
    }
    for (ENetHost* host : d.hosts) handled += d.ServiceHost(*host, 0, kMaxEventsPerService - handled);
  }
  // Only now does ENet see the queues of the peers whose tick has come.
  d.RunSendTicks();
  // ENet's own service sent its acknowledgements; a flush is for what was handed over.
  if (d.handedOver) {
    for (ENetHost* host : d.hosts) enet_host_flush(host);
    d.handedOver = false;
  }
  // What ENet sent in this service leaves now, in batches.
  for (ENetHost* host : d.hosts) BatchedUdp::Flush(host->socket);
  d.CountDatagrams();
  return handled;
}

void RoomServer::Run(const std::function<bool()>& stopRequested, std::chrono::microseconds cycle) {
  Impl& d = *impl_;
  if (d.hosts.empty()) return;
  const auto steadyNow = [] {
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
  };
  // The slots are in the server's clock; a clock of a test's own has no wakes to meet.
  const double slotSeconds =
      d.config.sendTickMs > 0 && !d.config.clock ? d.config.sendTickMs / 1000.0 / static_cast<double>(kSendSlots) : 0.0;
  const double cycleSeconds = std::chrono::duration<double>(cycle).count();
  double last = steadyNow();
  while (!stopRequested()) {
    // Queued peers wait for their ticks, which the wait must not overrun.
    Service(d.scheduledPeers > 0 ? 0 : 10);
    // Sleeping out the rest of the cycle lets messages to one peer share a datagram
    // and spares ENet a pass over every peer per incoming datagram; waking at a slot's
    // start sends it on time with no wake in between.
    const double now = steadyNow();
    last = ServiceCycle::NextWake(last, now, cycleSeconds, slotSeconds, d.start);
    if (last > now) std::this_thread::sleep_for(std::chrono::duration<double>(last - now));
  }
}

void RoomServer::Shutdown() {
  Impl& d = *impl_;
  if (d.hosts.empty()) return;
  for (auto& [id, state] : d.peers) {
    if (!state->kicked) {
      d.LeaveLobby(*state);
      d.FlushPeer(*state);
      state->kicked = true;
      enet_peer_disconnect(state->peer, static_cast<enet_uint32>(NetKick::ServerStopping));
    }
  }
  for (ENetHost* host : d.hosts) {
    enet_host_flush(host);
    BatchedUdp::Flush(host->socket);
  }
}

}  // namespace engine
