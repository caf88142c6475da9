#pragma once
// The one connection and matchmaking object for online play, on the bootstrap object:
// connects to a region of the room service (a regions file named by a setting, else a
// room server inside the game), shows the ping, finds or creates rooms of the chosen map
// and mode and private rooms by a six-digit code, loads the match when a room is joined,
// resets the local player's match properties and answers the per-map settings.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/net/disconnect_cause.h"
#include "engine/net/room_callbacks.h"
#include "engine/net/room_client.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "game/multiplayer/mp_map_info.h"

namespace game {

class MenuUI;
class MPMenuUI;

class PhotonManager : public engine::Component, public engine::RoomCallbacks {
 public:
  static PhotonManager* Instance();

  static constexpr const char* MAP_PROP_KEY = "mp";
  static constexpr const char* GAME_MODE_PROP_KEY = "gm";
  /// The five region codes every list offers, in the region picker's order.
  static constexpr const char* kRegionCodes[] = {"us", "eu", "asia", "ru", "in"};
  /// Setting: a file of lines "code host:port" (relative to the data folder unless absolute).
  static constexpr std::string_view kRegionsSetting = "room_regions_file";
  /// Setting: the port of the room server inside the game (default 5055).
  static constexpr std::string_view kPortSetting = "room_server_port";
  /// Setting: seconds a connection may take before it counts as failed.
  static constexpr std::string_view kConnectTimeoutSetting = "room_connect_timeout";
  static constexpr int kMenuSceneIndex = 7;
  static constexpr int kMatchSceneIndex = 8;

  /// Map 0 "Noob Town", 1 "Jack's Street", 2 "Parkour Playground".
  int32_t selectedMapId = 0;
  /// 1 Free for All, 2 Team DeathMatch.
  int32_t selected_game_mode = 1;
  /// The ping read-out of the current scene, and its coloured icon.
  engine::Ref<engine::Text> ping;
  engine::Ref<engine::Image> pingImg;
  /// The main menu and the multiplayer menu, which register themselves; may be absent.
  engine::Ref<MenuUI> menuUi;
  engine::Ref<MPMenuUI> mpMenu;
  /// Per-map settings by map id (scene data).
  std::vector<MPMapInfo> mapInfos;
  /// A join by room code is under way.
  bool Join_Private_Room = false;
  /// A region change is under way.
  bool changingServer = false;
  /// The client configuration: app id, version and regions.
  engine::RoomClientSettings clientSettings;
  /// Seconds a connection may take (the setting overrides it).
  float connectTimeout = 5.0f;

  void Awake() override;
  void Update() override;
  void OnDestroy() override;

  // --- Connection ---
  /// Connects with the client settings and shows the menu's connection progress.
  void ConnectToPhoton();
  void DisconnectFromPhoton();
  bool IsConnected() const;
  /// A connection was started and has neither arrived nor failed yet.
  bool IsConnecting() const { return awaitingConnect_; }
  /// The region code of the current (or last) connection.
  std::string GetRegion() const;
  const std::string& GetPhotonAppVersion() const { return clientSettings.gameVersion; }
  /// Players on the server, as decimal text.
  std::string GetPlayerCount() const;
  /// Leaves the current region for `code`: the disconnect this causes is expected.
  bool ChangeRegion(std::string_view code);
  void SetPingText(engine::Text* label);
  void UpdatePing();
  void SetNickName(std::string_view name);

  // --- Matchmaking ---
  void JoinRandomMap();
  void JoinRandomSelectedMap();
  void CreatePrivateRoom();
  /// Joins the room named by a private code.
  void JoinPrivateRoom(std::string_view code);
  /// The last join sent was by a room code.
  bool LastJoinWasByCode() const { return joinByCode_; }
  void LoadMpGame();
  void CloseRoom();
  std::string GetRoomName() const;
  void GetMapIdFromNetwork();
  void GetGameMode();
  void SetTDMScores();
  void GetTDMScores();
  engine::GameObject* SpawnPlayerManager();

  // --- Map settings of the selected map (defaults when it has none) ---
  uint8_t GetMaxPlayerInMap() const;
  float GetSelectedMapTime() const;
  int32_t GetMapPickupTime() const;
  float GetMapSpawnDistance() const;
  int32_t GetMapAmmoMultiplier() const;
  int32_t GetMapScoreLimit() const;
  float GetGunDistanceX() const;
  std::string GetMapName() const;
  /// The name of map `id`; empty for an unknown id.
  static std::string MapNameOf(int32_t id);
  void DebugProps() const;

  /// The ping icon's colour for a ping in ms.
  static engine::Color PingColor(int pingMs);

  // --- Service events ---
  void OnLeftRoom() override;
  void OnJoinRoomFailed(int32_t code, const std::string& message) override;
  void OnCreatedRoom() override;
  void OnDisconnected(engine::DisconnectCause cause) override;
  void OnJoinedRoom() override;
  void OnJoinRandomFailed(int32_t code, const std::string& message) override;
  void OnConnectedToMaster() override;
  void OnCreateRoomFailed(int32_t code, const std::string& message) override;

  const engine::MethodTable& Methods() const override;

 private:
  engine::RoomClient* Client() const;
  const MPMapInfo& MapInfo() const;
  void CreateRoom();
  void InitializeMyPlayerProperties();
  bool PrepareRegions();
  bool StartLocalServer(bool anyPort);
  bool Connect(std::string_view region);
  void SetPingShown(bool shown);
  void HideJoinProgress();
  void CreatePrivateRoomWithNewCode();

  bool awaitingConnect_ = false;
  double connectStartedAt_ = 0.0;
  bool connectTimedOut_ = false;
  bool expectChangeDisconnect_ = false;
  // The regions are this machine's room server, in this game or in another one.
  bool localRegions_ = false;
  // The port was taken: trying the room server of another game there.
  bool tryingSharedServer_ = false;
  bool joinByCode_ = false;
  std::string lastGoodRegion_;
  bool creatingPrivate_ = false;
  int codeAttempts_ = 0;
};

}  // namespace game
