#pragma once
// A room server on a free loopback port and up to three game clients (engine
// instances in this process), pumped in turn until a condition holds.

#include <enet/enet.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/core.h"
#include "engine/net/enet_library.h"
#include "engine/net/net_bundle.h"
#include "engine/net/network_view.h"
#include "engine/net/room_client.h"
#include "engine/net/room_server.h"
#include "engine/testing/harness.h"

namespace engine::testing {

/// Writes every callback it hears as a line ("joined", "entered 2", "master 2").
struct Recorder : RoomCallbacks {
  std::vector<std::string> events;
  bool Heard(const std::string& e) const;
  void OnConnectedToMaster() override { events.push_back("connected"); }
  void OnDisconnected(DisconnectCause cause) override {
    events.push_back("disconnected " + std::string(DisconnectCauseName(cause)));
  }
  void OnCreatedRoom() override { events.push_back("created"); }
  void OnCreateRoomFailed(int32_t code, const std::string&) override { events.push_back("create failed " + std::to_string(code)); }
  void OnJoinedRoom() override { events.push_back("joined"); }
  void OnJoinRoomFailed(int32_t code, const std::string&) override { events.push_back("join failed " + std::to_string(code)); }
  void OnJoinRandomFailed(int32_t code, const std::string&) override {
    events.push_back("random failed " + std::to_string(code));
  }
  void OnLeftRoom() override { events.push_back("left room"); }
  void OnPlayerEnteredRoom(RoomPlayer& p) override { events.push_back("entered " + std::to_string(p.actorNumber())); }
  void OnPlayerLeftRoom(RoomPlayer& p) override { events.push_back("player left " + std::to_string(p.actorNumber())); }
  void OnMasterClientSwitched(RoomPlayer& p) override { events.push_back("master " + std::to_string(p.actorNumber())); }
  void OnRoomPropertiesUpdate(const WireTable& changed) override;
  void OnPlayerPropertiesUpdate(RoomPlayer& p, const WireTable& changed) override;
};

/// One remote call as a handler saw it.
struct HeardCall {
  std::string client;
  std::string method;
  int32_t sender = 0;
  int32_t viewId = 0;
  std::string args;
};

/// A network behaviour answering a few calls, writing what it heard into `heard`.
struct CallProbe : NetBehaviour {
  std::vector<HeardCall>* heard = nullptr;
  std::string client;
  void Note(const std::string& method, const RpcInfo& info, std::string args) {
    if (heard != nullptr) heard->push_back({client, method, info.senderActor, info.view() ? info.view()->viewId() : 0, args});
  }
  void Quote(int32_t w1, float pitch, const RpcInfo& info) { Note("Quote", info, std::to_string(w1) + " " + std::to_string(pitch)); }
  void Costume(int32_t hat, const RpcInfo& info) { Note("Costume", info, std::to_string(hat)); }
  void Team(uint8_t team, const RpcInfo& info) { Note("Team", info, std::to_string(team)); }
  void Ping(const RpcInfo& info) { Note("Ping", info, ""); }
  const RpcTable& Rpcs() const override {
    static const RpcTable t = RpcTable::Of<CallProbe>(
        "CallProbe", {{"Quote", &CallProbe::Quote}, {"Costume", &CallProbe::Costume}, {"Team", &CallProbe::Team},
                      {"Ping", &CallProbe::Ping}});
    return t;
  }
};

class RoomRig {
 public:
  explicit RoomRig(int clients, RoomServerConfig config = {});
  ~RoomRig();

  struct Client {
    std::string name;
    std::unique_ptr<Harness> harness;
    Recorder recorder;
    RoomClient& client() { return harness->engine().Module<RoomClient>(); }
  };

  Client& operator[](size_t i) { return *clients_[i]; }
  RoomServer& server() { return *server_; }
  ManualClock& serverClock() { return *serverClock_; }
  const std::vector<std::string>& serverLog() const { return serverLog_; }
  bool ServerLogged(const std::string& line) const;
  RoomClientSettings Settings() const;
  std::vector<HeardCall> heard;

  /// Runs `fn` with client i's instance current.
  void With(size_t i, const std::function<void(RoomClient&)>& fn);
  /// Services the server and steps every client until `done` holds; false after
  /// `rounds` rounds without it.
  bool PumpUntil(const std::function<bool()>& done, int rounds = 3000);
  /// A few rounds, for things that should not happen.
  void Pump(int rounds = 30);
  /// Connects client i and waits for the master server.
  bool Connect(size_t i);

 private:
  std::vector<std::string> serverLog_;
  std::shared_ptr<ManualClock> serverClock_;
  std::unique_ptr<RoomServer> server_;
  std::vector<std::unique_ptr<Client>> clients_;
};

/// A bare ENet peer speaking the protocol by hand, for what a real client never sends.
class RawPeer {
 public:
  RawPeer(RoomRig& rig, uint16_t port);
  ~RawPeer();
  bool connected() const { return connected_; }
  bool dropped() const { return dropped_; }
  uint32_t dropReason() const { return dropReason_; }
  /// The ENet peer towards the server, for what ENet itself was told.
  const ENetPeer& peer() const { return *peer_; }
  /// Sends and flushes at once: reliable on channel 0, else the stream channel.
  void SendBytes(const std::vector<uint8_t>& bytes, bool reliable = true);
  void Send(const NetMessage& m, bool reliable = true);
  /// Services the socket and keeps what arrives, bundles opened.
  void Service();
  /// UDP datagrams this peer's socket took in.
  uint32_t datagramsReceived() const;
  std::vector<NetMessage> received;
  /// Packets or bundled messages that did not decode.
  int malformed = 0;
  bool Got(NetOp op) const;

 private:
  EnetLibrary library_;
  ENetHost* host_ = nullptr;
  ENetPeer* peer_ = nullptr;
  bool connected_ = false;
  bool dropped_ = false;
  uint32_t dropReason_ = 0;
};

}  // namespace engine::testing
