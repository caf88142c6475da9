#pragma once
// The room service client of one engine instance: connection, matchmaking, the
// current room, properties, remote calls, network objects, state streams, the
// synchronised scene load and server time. Everything it hears is queued and handled
// in the frame's dispatch, on the main thread, in arrival order.

#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/engine.h"
#include "engine/math/quaternion.h"
#include "engine/math/vector3.h"
#include "engine/net/disconnect_cause.h"
#include "engine/net/net_message.h"  // NetError: the codes of the failure callbacks
#include "engine/net/network_view.h"
#include "engine/net/network_view_registry.h"
#include "engine/net/region_list.h"
#include "engine/net/region_pinger.h"
#include "engine/net/room.h"
#include "engine/net/room_callback_list.h"
#include "engine/net/room_callbacks.h"
#include "engine/net/room_player.h"
#include "engine/net/rpc_target.h"
#include "engine/net/server_clock.h"
#include "engine/net/wire_value.h"

namespace engine {

class GameObject;
class RoomTransport;

/// How the client reaches the service and who it meets there.
struct RoomClientSettings {
  /// Players meet only others of the same app id and game version.
  std::string appId = "zantrio";
  std::string gameVersion = "1";
  /// Region to connect to; empty: the first of `regions`.
  std::string fixedRegion;
  RegionList regions;
  /// State stream updates a second.
  int serializationRate = 10;
};

/// What a new room starts with.
struct RoomOptions {
  /// Listed to random joins.
  bool isVisible = true;
  /// Accepts new players.
  bool isOpen = true;
  /// 0: no limit.
  uint8_t maxPlayers = 0;
  /// Room properties listed to the lobby, which random-join filters match.
  std::vector<std::string> lobbyKeys;
  /// The room's first properties.
  WireTable customProperties;
};

class RoomClient final : public EngineModule {
 public:
  /// The key of the room property that names the synchronised scene.
  static constexpr const char* kSceneKey = "_ls";
  /// View ids per actor: actor n owns n*1000+1 .. n*1000+999; room objects 1..999.
  static constexpr int32_t kViewsPerActor = NetworkViewRegistry::kViewsPerActor;

  /// The instance's client (made by Engine::Module<RoomClient>()); not connected.
  explicit RoomClient(Engine& engine);
  ~RoomClient() override;

  // --- Connection and lobby ---

  /// Connects to the settings' region. False (with a log line) when it cannot start.
  bool ConnectUsingSettings(const RoomClientSettings& settings);
  /// Connects to another region of the settings (or of the server's list).
  bool ConnectToRegion(std::string_view code);
  /// Leaves the server at once; OnDisconnected follows in the next dispatch.
  void Disconnect();
  /// On the server (the hello answered), in a room or not.
  bool IsConnected() const { return ready_; }
  /// The region of the current (or last) connection.
  const std::string& regionCode() const { return region_; }
  /// The game version of the settings; only clients of the same version meet.
  const std::string& gameVersion() const { return settings_.gameVersion; }
  /// The settings in use, with the regions the server announced added.
  const RoomClientSettings& settings() const { return settings_; }
  /// Players on the server with the same app id and version, as last reported.
  int CountOfPlayers() const { return playerCount_; }
  /// Round trip in ms of the last time sync.
  int GetPing() const { return clock_.ping(); }
  /// Starts measuring the ping to every region known (the settings' and the server's);
  /// the frame's dispatch carries it on. False (with a log line) when it cannot start.
  bool PingRegions(double timeoutSeconds = 2.0);
  /// Ping in ms to a region from the last PingRegions(), or -1 (not reached, unknown).
  int GetRegionPing(std::string_view code) const;
  /// The last PingRegions() has every answer or gave up on the rest.
  bool regionPingsDone() const;
  /// The region with the lowest ping so far; empty when none answered.
  std::string BestRegion() const;
  /// The local player's name as the others see it.
  const std::string& nickName() const { return local_->nickName(); }
  /// Renames the local player, here at once and on the server when connected.
  void SetNickName(std::string_view name);
  /// Registered targets hear every callback in registration order. A target that is a
  /// component is dropped once destroyed.
  void AddCallbackTarget(RoomCallbacks* target);
  /// Stops a target hearing callbacks, even in the middle of one.
  void RemoveCallbackTarget(RoomCallbacks* target);

  // --- Rooms and properties (each request is false, with a log line, when it cannot
  // be sent now) ---

  /// Creates a room and joins it; an empty name lets the server pick one.
  bool CreateRoom(std::string_view name, const RoomOptions& options);
  /// Joins a room by name, hidden rooms included.
  bool JoinRoom(std::string_view name);
  /// Joins a visible open room whose lobby keys hold `expectedProperties` and whose
  /// capacity is `expectedMaxPlayers` (0: any).
  bool JoinRandomRoom(const WireTable& expectedProperties, uint8_t expectedMaxPlayers);
  /// Leaves the room; back on the master server afterwards.
  bool LeaveRoom();
  /// In a room with every player already there listed.
  bool inRoom() const { return room_ != nullptr && roomReady_; }
  /// The room this client is in, or null.
  Room* currentRoom() const { return inRoom() ? room_.get() : nullptr; }
  /// This client's player; it exists outside rooms too (actor 0 there).
  RoomPlayer& localPlayer() const { return *local_; }
  /// This client is the room's master client.
  bool isMasterClient() const;
  /// The room's master client, or null when not in a room.
  RoomPlayer* masterClient() const;
  /// Loads a scene; the master's load is followed by every client in the room, and
  /// incoming messages wait until the scene has loaded.
  void LoadLevel(int buildIndex);
  /// Clients follow the master's LoadLevel.
  bool automaticallySyncScene = true;
  /// Incoming messages are handled (false while a synchronised load is under way).
  bool isMessageQueueRunning() const { return queueRunning_; }
  /// Holds incoming messages (false) or lets them through again (true).
  void SetMessageQueueRunning(bool running) { queueRunning_ = running; }

  // --- Calls ---
  // Game code sends them with NetworkView::RPC; the client routes them (SendRpc) and
  // runs the ones that arrive on their view.

  // --- Objects and streams ---

  /// Creates the template locally at once and on every other client; null when not in
  /// a room, the template is unknown or the view ids are used up.
  GameObject* Instantiate(std::string_view templateName, const Vector3& position, const Quaternion& rotation,
                          uint8_t group = 0);
  /// The same as a room object (master client only); it stays when its creator leaves.
  GameObject* InstantiateRoomObject(std::string_view templateName, const Vector3& position,
                                    const Quaternion& rotation, uint8_t group = 0);
  /// Destroys a network object everywhere: its owner, or the master for room objects.
  bool Destroy(GameObject* object);
  /// The network view with that id in the current room, or null.
  NetworkView* GetView(int32_t viewId) const { return views_.Get(viewId); }

  // --- Time ---

  /// The server's millisecond stamp as estimated here (wraps at 2^32); 0 before the
  /// first sync.
  int32_t ServerTimestamp() const;
  /// The same stamp in seconds.
  double ServerTimeSeconds() const;

 private:
  // Network views claim their identity, leave and send calls; the room and its players
  // send their property and flag changes.
  friend class NetworkView;
  friend class Room;
  friend class RoomPlayer;

  struct Incoming {
    std::vector<uint8_t> bytes;
    bool lost = false;  // the connection ended here; `cause` says why
    DisconnectCause cause = DisconnectCause::None;
  };

  // Engine hooks.
  void OnDispatch() override;
  void OnFrameEnd() override;
  void OnShutdown() override;

  // Used by network views, the room and its players.
  void ClaimIdentity(NetworkView& view) { views_.Claim(view); }
  void ForgetView(NetworkView& view) { views_.Forget(view); }
  void SendRpc(NetworkView& view, std::string_view method, RpcTarget target, int32_t actor,
               std::vector<WireValue> args);
  bool SendOwnership(NetworkView& view, bool take);
  void SendPlayerProperties(RoomPlayer& player, const WireTable& changes);
  void SendRoomProperties(const WireTable& changes);
  void SendRoomFlag(uint8_t flag, bool value);

  /// Reads the socket and handles what waits (the frame's dispatch runs it).
  void Service();
  bool ConnectTo(const std::string& host, uint16_t port, const std::string& region);
  bool Send(const NetMessage& message, bool reliable = true);
  void Process(const NetMessage& message);
  void OnJoined(const NetMessage& m);
  void OnPlayerLeft(int32_t actor, int32_t master);
  void OnRpcEvent(const NetMessage& m);
  void OnInstantiated(const NetMessage& m);
  void OnStreamEvent(const NetMessage& m);
  void OnOwnerChanged(int32_t viewId, int32_t owner);
  /// Room objects whose controller changed without a new owner (a leaver's given
  /// back, or the room's own after a master switch) tell their behaviours.
  void ReturnRoomObjects(int32_t leaver, bool masterSwitched);
  void SendStreamOf(NetworkView& view, bool reliable = false);
  void OnFailed(const NetMessage& m);
  void ClearRoom();
  void Lost(DisconnectCause cause);
  void SendStreams();
  void SyncScene();
  GameObject* InstantiateAs(bool roomObject, std::string_view templateName, const Vector3& position,
                            const Quaternion& rotation, uint8_t group);
  bool CanSend(const char* what) const;

  Engine& engine_;
  RoomClientSettings settings_;
  std::unique_ptr<RoomTransport> transport_;
  bool connecting_ = false;
  bool ready_ = false;
  std::string region_;
  int playerCount_ = 0;
  ServerClock clock_;
  std::unique_ptr<RegionPinger> regionPinger_;
  RoomCallbackList callbacks_;

  std::unique_ptr<RoomPlayer> local_;
  std::unique_ptr<Room> room_;
  bool roomReady_ = false;  // Joined seen, players still arriving until JoinDone
  bool roomCreated_ = false;
  bool pendingOp_ = false;  // a create or join is under way

  std::deque<Incoming> inbox_;
  bool queueRunning_ = true;
  std::shared_ptr<AsyncOperation> loading_;
  int loadingIndex_ = -1;

  NetworkViewRegistry views_;
  double lastStream_ = -1e9;
};

}  // namespace engine
