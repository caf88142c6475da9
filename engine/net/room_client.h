#pragma once
// The room service client of one engine instance: connection, matchmaking, the
// current room, properties, remote calls, network objects, state streams, the
// synchronised scene load and server time. Everything it hears is queued and handled
// in the frame's dispatch (OnDispatch), on the main thread, in arrival order.

#include <cstdint>
#include <deque>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/core/engine.h"
#include "engine/core/ref.h"
#include "engine/math/quaternion.h"
#include "engine/net/disconnect_cause.h"
#include "engine/net/net_message.h"
#include "engine/net/network_view.h"
#include "engine/net/region_list.h"
#include "engine/net/region_pinger.h"
#include "engine/net/room.h"
#include "engine/net/room_callbacks.h"
#include "engine/net/room_player.h"
#include "engine/net/rpc_target.h"

namespace engine {

class GameObject;
class NetworkView;

struct RoomClientSettings {
  std::string appId = "zantrio";
  std::string gameVersion = "1";
  /// Region to connect to; empty: the first of `regions`.
  std::string fixedRegion;
  RegionList regions;
  /// State stream updates a second.
  int serializationRate = 10;
};

struct RoomOptions {
  bool isVisible = true;
  bool isOpen = true;
  uint8_t maxPlayers = 0;  // 0: no limit
  std::vector<std::string> lobbyKeys;
  WireTable customProperties;
};

class RoomClient final : public EngineModule {
 public:
  explicit RoomClient(Engine& engine);
  ~RoomClient() override;

  // Connection.
  /// Connects to the settings' region. False (with a log line) when it cannot start.
  bool ConnectUsingSettings(const RoomClientSettings& settings);
  /// Connects to another region of the settings (or of the server's list).
  bool ConnectToRegion(std::string_view code);
  void Disconnect();
  /// On the server (the hello answered), in a room or not.
  bool IsConnected() const { return ready_; }
  bool inRoom() const { return room_ != nullptr && roomReady_; }
  const std::string& regionCode() const { return region_; }
  const std::string& gameVersion() const { return settings_.gameVersion; }
  const RoomClientSettings& settings() const { return settings_; }
  /// Players on the server with the same app id and version, as last reported.
  int CountOfPlayers() const { return playerCount_; }
  /// Round trip in ms of the last time sync.
  int GetPing() const { return ping_; }
  /// Starts measuring the ping to every region known (the settings' and the server's);
  /// the frame's dispatch carries it on. False (with a log line) when it cannot start.
  bool PingRegions(double timeoutSeconds = 2.0);
  /// Ping in ms to a region from the last PingRegions(), or -1 (not reached, unknown).
  int GetRegionPing(std::string_view code) const;
  /// The last PingRegions() has every answer or gave up on the rest.
  bool regionPingsDone() const;
  /// The region with the lowest ping so far; empty when none answered.
  std::string BestRegion() const;
  const std::string& nickName() const { return local_->nickName(); }
  void SetNickName(std::string_view name);

  // Callbacks.
  /// Registered targets hear every callback in registration order. A target that is a
  /// component is dropped once destroyed.
  void AddCallbackTarget(RoomCallbacks* target);
  void RemoveCallbackTarget(RoomCallbacks* target);

  // Rooms. Each returns false (with a log line) when it cannot be sent now.
  bool CreateRoom(std::string_view name, const RoomOptions& options);
  bool JoinRoom(std::string_view name);
  bool JoinRandomRoom(const WireTable& expectedProperties, uint8_t expectedMaxPlayers);
  bool LeaveRoom();
  Room* currentRoom() const { return inRoom() ? room_.get() : nullptr; }
  RoomPlayer& localPlayer() const { return *local_; }
  bool isMasterClient() const;
  RoomPlayer* masterClient() const;

  // Network objects.
  /// Creates the template locally at once and on every other client; null when not in
  /// a room, the template is unknown or the view ids are used up.
  GameObject* Instantiate(std::string_view templateName, const Vector3& position, const Quaternion& rotation,
                          uint8_t group = 0);
  /// The same as a room object (master client only); it stays when its creator leaves.
  GameObject* InstantiateRoomObject(std::string_view templateName, const Vector3& position,
                                    const Quaternion& rotation, uint8_t group = 0);
  /// Destroys a network object everywhere: its owner, or the master for room objects.
  bool Destroy(GameObject* object);
  NetworkView* GetView(int32_t viewId) const;

  // Scene sync.
  /// The master's load is followed by every client in the room; incoming messages wait
  /// until the scene has loaded.
  void LoadLevel(int buildIndex);
  bool automaticallySyncScene = true;
  bool isMessageQueueRunning() const { return queueRunning_; }
  void SetMessageQueueRunning(bool running) { queueRunning_ = running; }

  // Server time.
  /// The server's millisecond stamp as estimated here (wraps at 2^32).
  int32_t ServerTimestamp() const;
  double ServerTimeSeconds() const;

  /// Reads the socket and handles what waits (also run by the frame's dispatch).
  void Service();

  // Used by network views.
  void ClaimIdentity(NetworkView& view);
  void ForgetView(NetworkView& view);
  void SendRpc(NetworkView& view, std::string_view method, RpcTarget target, int32_t actor,
               std::vector<WireValue> args);
  void SendPlayerProperties(RoomPlayer& player, const WireTable& changes);
  void SendRoomProperties(const WireTable& changes);
  void SendRoomFlag(uint8_t flag, bool value);

  // Engine hooks.
  void OnDispatch() override;
  void OnFrameEnd() override;
  void OnShutdown() override;

  /// The key of the room property that names the synchronised scene.
  static constexpr const char* kSceneKey = "_ls";
  /// View ids per actor: actor n owns n*1000+1 .. n*1000+999; room objects 1..999.
  static constexpr int32_t kViewsPerActor = 1000;

 private:
  struct Target {
    RoomCallbacks* target;
    Ref<Object> guard;  // set when the target is an engine object
    bool hasGuard;
  };
  struct PendingIdentity {
    int32_t viewId = 0;
    int32_t owner = 0;
    bool roomObject = false;
  };

  bool ConnectTo(const std::string& host, uint16_t port, const std::string& region);
  bool Send(const NetMessage& message, bool reliable = true);
  void Process(const NetMessage& message);
  void OnJoined(const NetMessage& m);
  void OnPlayerLeft(int32_t actor, int32_t master);
  void OnRpcEvent(const NetMessage& m);
  void OnInstantiated(const NetMessage& m);
  void OnStreamEvent(const NetMessage& m);
  void OnFailed(const NetMessage& m);
  void ClearRoom();
  void Lost(DisconnectCause cause);
  void SendStreams();
  void SyncScene();
  GameObject* CreateObject(std::string_view templateName, const Vector3& position, const Quaternion& rotation,
                           int32_t viewId, int32_t owner, bool roomObject, uint8_t group);
  GameObject* InstantiateAs(bool roomObject, std::string_view templateName, const Vector3& position,
                            const Quaternion& rotation, uint8_t group);
  int32_t NextViewId(bool roomObject);
  void DestroyViewsOf(int32_t actor);
  int32_t LocalMs() const;
  bool CanSend(const char* what) const;
  template <class Fn>
  void Emit(Fn&& fn);

  Engine& engine_;
  RoomClientSettings settings_;
  struct Transport;
  std::unique_ptr<Transport> transport_;
  bool connecting_ = false;
  bool ready_ = false;
  std::string region_;
  int playerCount_ = 0;
  int ping_ = 0;

  std::unique_ptr<RoomPlayer> local_;
  std::unique_ptr<Room> room_;
  bool roomReady_ = false;  // Joined seen, players still arriving until JoinDone
  bool roomCreated_ = false;
  bool pendingOp_ = false;  // a create or join is under way

  std::vector<Target> targets_;
  struct Incoming {
    std::vector<uint8_t> bytes;
    bool lost = false;  // the connection ended here; `cause` says why
    DisconnectCause cause = DisconnectCause::None;
  };
  std::deque<Incoming> inbox_;
  bool queueRunning_ = true;
  std::shared_ptr<AsyncOperation> loading_;
  int loadingIndex_ = -1;

  std::unordered_map<int32_t, Ref<NetworkView>> views_;
  std::vector<int32_t> viewOrder_;  // creation order, for leaving in order
  PendingIdentity pending_;
  bool hasPending_ = false;
  int32_t nextOwnView_ = 1;
  int32_t lastRoomViewId_ = 0;

  // Time sync: the server stamp at a local moment, and the last round trip.
  bool synced_ = false;
  uint32_t syncStamp_ = 0;
  double syncLocal_ = 0.0;
  double lastPing_ = -1e9;
  double lastStream_ = -1e9;
  std::unique_ptr<RegionPinger> regionPinger_;
};

}  // namespace engine
