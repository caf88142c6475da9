/*
 * Runs a room server and its clients in one thread on clocks that move only when pumped, so that
 * network tests do not depend on real time. PumpUntil is the heart of it: each round services the
 * server, advances its clock and steps every client by the same 20 ms. Client code needs its own
 * engine current, which With and the constructor arrange through a scope. RawPeer stands beside
 * the clients with its own ENet host, and must be serviced by the caller, usually from inside the
 * pump condition.
 */
#include "room_rig.h"

#include <algorithm>

namespace engine::testing {

bool Recorder::Heard(const std::string& e) const { return std::find(events.begin(), events.end(), e) != events.end(); }

namespace {
// Keys in table order, joined by commas: entries a and b give "a,b".
std::string KeysOf(const WireTable& t) {
  std::string keys;
  for (const WireEntry& e : t.entries) keys += (keys.empty() ? "" : ",") + e.key;
  return keys;
}
}  // namespace

void Recorder::OnRoomPropertiesUpdate(const WireTable& changed) { events.push_back("room props " + KeysOf(changed)); }
void Recorder::OnPlayerPropertiesUpdate(RoomPlayer& p, const WireTable& changed) {
  events.push_back("player props " + std::to_string(p.actorNumber()) + " " + KeysOf(changed));
}

// Address, port, clock and log are overwritten whatever the caller passed; the other settings are
// kept. Port 0 lets the system choose a free one, which Settings reads back from the server.
RoomRig::RoomRig(int clients, RoomServerConfig config) : serverClock_(std::make_shared<ManualClock>()) {
  config.address = "127.0.0.1";
  config.port = 0;
  config.clock = serverClock_;
  config.log = [this](LogLevel, std::string_view text) { serverLog_.emplace_back(text); };
  server_ = std::make_unique<RoomServer>(config);
  const char* names[] = {"A", "B", "C"};
  for (int i = 0; i < clients && i < 3; ++i) {
    auto c = std::make_unique<Client>();
    c->name = names[i];
    // Not made current, since several engines share the process; the scope below does that for
    // each one in turn.
    c->harness = std::make_unique<Harness>(HarnessOptions{.seed = 1, .echoLog = false, .makeCurrent = false});
    Engine& e = c->harness->engine();
    e.RegisterScene(0, "Menu", [](Scene&) {});
    e.RegisterScene(1, "Match", [](Scene&) { GameObject::Create("MatchFloor"); });
    // One list for all clients, so a test sees the calls heard by everyone in the order they came.
    std::vector<HeardCall>* heardList = &heard;
    const std::string name = c->name;
    e.RegisterTemplate("Avatar", [heardList, name]() {
      GameObject* root = GameObject::Create("Avatar");
      root->AddComponent<NetworkView>();
      CallProbe* probe = root->AddComponent<CallProbe>();
      probe->heard = heardList;
      probe->client = name;
      return root;
    });
    Engine::Scope scope(e);
    e.LoadSceneNow(0);
    e.Module<RoomClient>().AddCallbackTarget(&c->recorder);
    clients_.push_back(std::move(c));
  }
}

RoomRig::~RoomRig() {
  for (auto& c : clients_) {
    // The harness goes while its engine is current, and after the recorder is unregistered, as the
    // client would otherwise keep a pointer to it.
    Engine::Scope scope(c->harness->engine());
    c->client().RemoveCallbackTarget(&c->recorder);
    c->harness.reset();
  }
}

bool RoomRig::ServerLogged(const std::string& line) const {
  return std::find(serverLog_.begin(), serverLog_.end(), line) != serverLog_.end();
}

RoomClientSettings RoomRig::Settings() const {
  RoomClientSettings s;
  s.appId = "test-app";
  s.gameVersion = "1.0";
  s.regions.Set({"eu", "127.0.0.1", server_->port()});
  return s;
}

void RoomRig::With(size_t i, const std::function<void(RoomClient&)>& fn) {
  Engine::Scope scope(clients_[i]->harness->engine());
  fn(clients_[i]->client());
}

// The condition is tested before each round and once after the last, so one that already holds
// costs no round. The default of 3000 rounds is 60 simulated seconds. No client is made current
// for the condition.
bool RoomRig::PumpUntil(const std::function<bool()>& done, int rounds) {
  for (int i = 0; i < rounds; ++i) {
    if (done()) return true;
    server_->Service(0);
    // The server's clock keeps pace with the clients', so that its send ticks come.
    serverClock_->Advance(0.02);
    for (auto& c : clients_) c->harness->Step(1, 0.02);
  }
  return done();
}

void RoomRig::Pump(int rounds) {
  PumpUntil([] { return false; }, rounds);
}

bool RoomRig::Connect(size_t i) {
  const RoomClientSettings settings = Settings();
  With(i, [&](RoomClient& c) {
    c.SetNickName(clients_[i]->name);
    c.ConnectUsingSettings(settings);
  });
  return PumpUntil([&] { return clients_[i]->client().IsConnected(); });
}

RawPeer::RawPeer(RoomRig& rig, uint16_t port) {
  host_ = enet_host_create(nullptr, 1, 2, 0, 0);
  ENetAddress address{};
  enet_address_set_host_ip(&address, "127.0.0.1");
  address.port = port;
  peer_ = enet_host_connect(host_, &address, 2, 0);
  // The handshake needs both ends serviced. If the rounds run out, connected() stays false, so
  // callers check it.
  rig.PumpUntil([&] {
    Service();
    return connected_;
  });
}

RawPeer::~RawPeer() {
  if (peer_ != nullptr && connected_ && !dropped_) enet_peer_disconnect_now(peer_, 0);
  enet_host_destroy(host_);
}

void RawPeer::SendBytes(const std::vector<uint8_t>& bytes, bool reliable) {
  ENetPacket* packet = enet_packet_create(bytes.data(), bytes.size(), reliable ? ENET_PACKET_FLAG_RELIABLE : 0);
  // ENet takes over the packet only when the send succeeds; otherwise it is still ours to free.
  if (enet_peer_send(peer_, reliable ? 0 : 1, packet) != 0) enet_packet_destroy(packet);
  enet_host_flush(host_);
}

void RawPeer::Send(const NetMessage& m, bool reliable) {
  auto bytes = m.Encode();
  if (bytes) SendBytes(*bytes, reliable);
}

uint32_t RawPeer::datagramsReceived() const { return host_->totalReceivedPackets; }

void RawPeer::Service() {
  ENetEvent event;
  while (enet_host_service(host_, &event, 0) > 0) {
    if (event.type == ENET_EVENT_TYPE_CONNECT) connected_ = true;
    if (event.type == ENET_EVENT_TYPE_DISCONNECT) {
      dropped_ = true;
      dropReason_ = event.data;
    }
    if (event.type == ENET_EVENT_TYPE_RECEIVE) {
      const std::span<const uint8_t> bytes(event.packet->data, event.packet->dataLength);
      std::vector<std::span<const uint8_t>> parts;
      if (!NetBundle::IsBundle(bytes)) {
        parts.push_back(bytes);
      } else if (!NetBundle::Split(bytes, parts)) {
        // A refused bundle leaves no parts, so it counts as one malformed packet and the loop
        // below has nothing to decode.
        ++malformed;
      }
      for (std::span<const uint8_t> part : parts) {
        if (auto m = NetMessage::Decode(part)) {
          received.push_back(*m);
        } else {
          ++malformed;
        }
      }
      // The parts point into the packet's data, so it is freed only after they are decoded.
      enet_packet_destroy(event.packet);
    }
  }
}

// Looks through everything received so far; to wait for a second message of the same kind, clear
// the list first.
bool RawPeer::Got(NetOp op) const {
  return std::any_of(received.begin(), received.end(), [&](const NetMessage& m) { return m.op == op; });
}

}  // namespace engine::testing
