/*
 * Connects the player to a room server, gets them into a room and starts the match scene there.
 * ConnectToPhoton prepares a region list, from a file or a server on this machine, and Connect
 * begins the attempt; Update limits how long it may take. OnConnectedToMaster or OnDisconnected
 * then settles it, the latter possibly with another try on this machine. Random joins that find
 * nothing fall back to CreateRoom, and OnJoinedRoom checks the room before loading. The flags for
 * waiting, timeout and region change tell OnDisconnected what a lost connection means, so they
 * have to be set before its event arrives.
 */
#include "game/multiplayer/photon_manager.h"

#include <charconv>
#include <string>

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/core/time.h"
#include "engine/core/transform.h"
#include "engine/net/local_room_server.h"
#include "engine/net/region_list.h"
#include "engine/net/room.h"
#include "engine/net/room_teams.h"
#include "engine/platform/app_settings.h"
#include "game/core/loader.h"
#include "game/core/progress_manager.h"
#include "game/multiplayer/match_protocol.h"
#include "game/multiplayer/mp_game_manager.h"
#include "game/multiplayer/mp_menu_ui.h"
#include "game/services/firebase_manager.h"
#include "game/ui/menu_ui.h"

namespace game {

namespace {
// The delays and the period are in seconds; the two ping limits below are in milliseconds.
constexpr float kPingFirstDelay = 1.0f;
constexpr float kPingPeriod = 0.5f;
constexpr float kResetDelay = 2.0f;
constexpr int kRedAbove = 300;
constexpr int kYellowAbove = 120;
constexpr uint16_t kDefaultPort = engine::LocalRoomServer::kDefaultPort;
constexpr int kCodeDigits = 6;
// Fresh codes drawn when a private code is taken before the creation gives up.
constexpr int kMaxCodeAttempts = 5;
// Used until some region has answered, and in place of a region code that the list does not
// contain.
const char* const kPreferredRegion = "eu";
}  // namespace

PhotonManager* PhotonManager::Instance() { return engine::Singleton<PhotonManager>::Get(); }

void PhotonManager::Awake() {
  engine::Singleton<PhotonManager>::Set(this);
  clientSettings.gameVersion = MenuUI::kAppVersion;
  const double timeout = engine::AppSettings::Current().GetDouble(kConnectTimeoutSetting, connectTimeout);
  // A setting outside 0 to 600 seconds, both ends excluded, is ignored and the default stays. NaN
  // fails both comparisons and is ignored too.
  if (timeout > 0.0 && timeout < 600.0) connectTimeout = static_cast<float>(timeout);
  engine::Engine& engine = gameObject()->engine();
  // From here on the client delivers its events to the On... methods below; OnDestroy has to undo
  // it.
  engine.Module<engine::RoomClient>().AddCallbackTarget(this);
  engine.Module<engine::RoomTeams>();
}

void PhotonManager::OnDestroy() {
  // Otherwise the client would go on calling a component that no longer exists.
  if (engine::RoomClient* client = Client()) client->RemoveCallbackTarget(this);
  engine::Singleton<PhotonManager>::ClearIf(this);
}

// Can be null when the module does not exist, so callers check the result before using it.
engine::RoomClient* PhotonManager::Client() const { return gameObject()->engine().FindModule<engine::RoomClient>(); }

// A connection that has not reached the server in time counts as failed: the transport
// alone would wait far longer on a server that never answers.
void PhotonManager::Update() {
  if (!awaitingConnect_) return;
  engine::RoomClient* client = Client();
  // Connected, or no client left to wait for: either way the watch ends without a timeout.
  if (client == nullptr || client->IsConnected()) {
    awaitingConnect_ = false;
    return;
  }
  if (engine::Time::realtimeSinceStartup() - connectStartedAt_ < connectTimeout) return;
  awaitingConnect_ = false;
  // Set before Disconnect, because OnDisconnected reads it to turn the client's own disconnect
  // into a failed connection attempt.
  connectTimedOut_ = true;
  engine::Log::Warning("PhotonManager: no answer from region \"" + client->regionCode() + "\"");
  client->Disconnect();
}

// --- connection ---

bool PhotonManager::PrepareRegions() {
  // A list that is already filled is kept, so the settings are not read again on a reconnect. To
  // change the regions later, `clientSettings.regions` has to be replaced or emptied.
  if (!clientSettings.regions.empty()) return true;
  const std::string file = engine::AppSettings::Current().GetString(kRegionsSetting);
  if (!file.empty()) {
    const std::string& folder = gameObject()->engine().dataFolder();
    // A path that starts with a slash is used as it stands; a relative one is taken from the data
    // folder when there is one.
    const std::string path = file.front() == '/' || folder.empty() ? file : folder + "/" + file;
    std::string error;
    // A file that loads but lists no region counts as unusable, the same as one that fails to
    // load.
    if (auto list = engine::RegionList::Load(path, &error); list && !list->empty()) {
      clientSettings.regions = *list;
      return true;
    }
    engine::Log::Error("PhotonManager: the regions file \"" + file + "\" cannot be used (" + error +
                       "); playing on this machine");
  }
  // False asks for the configured port, where other games on this machine would look as well.
  return StartLocalServer(false);
}

// Points all regions at a room server on this machine. With `anyPort` false it still returns true
// when the port is taken, because the server already there is worth a try; OnDisconnected deals
// with the case that it does not answer. False comes back only when no server could be started on
// a free port.
bool PhotonManager::StartLocalServer(bool anyPort) {
  engine::LocalRoomServer& local = gameObject()->engine().Module<engine::LocalRoomServer>();
  uint16_t port = kDefaultPort;
  const std::string text = engine::AppSettings::Current().GetString(kPortSetting);
  if (!text.empty()) {
    unsigned value = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    // The whole text has to be a number that fits a port: "5000x", "-1" and "70000" are all
    // refused, and the default port is kept.
    if (ec == std::errc() && end == text.data() + text.size() && value <= 65535) {
      port = static_cast<uint16_t>(value);
    } else {
      engine::Log::Warning("PhotonManager: " + std::string(kPortSetting) + " is not a port; using " +
                           std::to_string(kDefaultPort));
    }
  }
  // Cleared first, so that it ends up true only when this call finds the port taken.
  tryingSharedServer_ = false;
  if (anyPort ? local.Start(0) : local.StartOn(port)) {
    // With `anyPort` the port is not known beforehand, so the real one is read back from the
    // server.
    port = local.server()->port();
  } else if (anyPort) {
    engine::Log::Error("PhotonManager: could not start a room server");
    return false;
  } else {
    // Another game (or a room server) holds the port: meet there first.
    engine::Log::Info("PhotonManager: port " + std::to_string(port) + " is taken; trying the room server there");
    tryingSharedServer_ = true;
  }
  engine::RegionList regions;
  // Each known code leads to the same server, so whichever region the player picks can be found in
  // the list.
  for (const char* code : kRegionCodes) regions.Set({code, "127.0.0.1", port});
  clientSettings.regions = regions;
  // Lets OnDisconnected tell this list from one read from a file; only with this one may it start
  // a server again.
  localRegions_ = true;
  return true;
}

// Starts an attempt and returns whether it began, not whether it succeeded; the outcome comes
// later as an event.
bool PhotonManager::Connect(std::string_view region) {
  engine::RoomClient* client = Client();
  if (client == nullptr) return false;
  clientSettings.fixedRegion = std::string(region);
  // An unknown code falls back to "eu" if the list has it, else to the first entry, else to an
  // empty code. With a list of "us" and "asia", asking for "xx" connects to "us".
  if (clientSettings.regions.Find(region) == nullptr) {
    clientSettings.fixedRegion = clientSettings.regions.Find(kPreferredRegion) != nullptr
                                     ? kPreferredRegion
                                     : (clientSettings.regions.empty() ? std::string()
                                                                       : clientSettings.regions.entries().front().code);
  }
  engine::Log::Info("PhotonManager: connecting to region \"" + clientSettings.fixedRegion + "\"");
  // A timeout left over from an earlier attempt must not relabel the next disconnect.
  connectTimedOut_ = false;
  // Returning before the watch is armed keeps Update from timing out an attempt that never began.
  if (!client->ConnectUsingSettings(clientSettings)) return false;
  awaitingConnect_ = true;
  connectStartedAt_ = engine::Time::realtimeSinceStartup();
  return true;
}

void PhotonManager::ConnectToPhoton() {
  engine::RoomClient* client = Client();
  // With a connection up or on its way nothing new is started; the call then only shows the
  // progress.
  if (client != nullptr && !client->IsConnected() && !awaitingConnect_) {
    // Back to the region that last answered: a region change that failed does not
    // take the reconnect with it.
    const std::string region = lastGoodRegion_.empty() ? std::string(kPreferredRegion) : lastGoodRegion_;
    if (!PrepareRegions() || !Connect(region)) {
      engine::Log::Warning("PhotonManager: could not start connecting");
      // The progress goes up first, so that the failure OnDisconnected may report to the menu
      // comes after it. OnDisconnected is called directly because an attempt that did not start is
      // handled as a failed connection.
      if (MenuUI* menu = menuUi.get()) menu->ShowConnectionProgress();
      OnDisconnected(engine::DisconnectCause::ExceptionOnConnect);
      return;
    }
  }
  if (MenuUI* menu = menuUi.get()) menu->ShowConnectionProgress();
}

void PhotonManager::DisconnectFromPhoton() {
  // Ends the watch, so that Update does not report a timeout for a connection closed on purpose.
  awaitingConnect_ = false;
  if (engine::RoomClient* client = Client()) client->Disconnect();
}

bool PhotonManager::IsConnected() const {
  const engine::RoomClient* client = Client();
  return client != nullptr && client->IsConnected();
}

std::string PhotonManager::GetRegion() const {
  const engine::RoomClient* client = Client();
  return client != nullptr ? client->regionCode() : std::string();
}

std::string PhotonManager::GetPlayerCount() const {
  const engine::RoomClient* client = Client();
  return std::to_string(client != nullptr ? client->CountOfPlayers() : 0);
}

bool PhotonManager::ChangeRegion(std::string_view code) {
  engine::RoomClient* client = Client();
  if (client == nullptr) return false;
  // Read before Disconnect changes the answer. It decides whether a disconnect event is still to
  // come for the old connection.
  const bool hadConnection = client->IsConnected() || awaitingConnect_;
  client->Disconnect();
  awaitingConnect_ = false;
  changingServer = true;
  // Without an old connection there is no disconnect to excuse, so the first one that arrives
  // counts as a real failure.
  expectChangeDisconnect_ = hadConnection;
  if (!PrepareRegions() || clientSettings.regions.Find(code) == nullptr || !Connect(code)) {
    // Nothing to wait for: the change fails at once, and the disconnect it caused
    // reports it.
    engine::Log::Warning("PhotonManager: cannot connect to region \"" + std::string(code) + "\"");
    // With both flags down, OnDisconnected no longer takes the coming event for part of a change
    // and passes the failure on.
    changingServer = false;
    expectChangeDisconnect_ = false;
    // Nothing was connected, so no event will follow and the failure is reported by hand.
    if (!hadConnection) OnDisconnected(engine::DisconnectCause::InvalidRegion);
    return false;
  }
  return true;
}

void PhotonManager::SetPingText(engine::Text* label) {
  ping = engine::Ref<engine::Text>(label);
  // Cleared first, so that a new label never keeps the icon of the previous one.
  pingImg = {};
  if (label == nullptr) return;
  engine::Transform* parent = label->transform()->parent();
  // The icon is expected as the first child of the label's parent. Without an image there, only
  // the text is updated.
  if (parent != nullptr && parent->childCount() > 0) {
    pingImg = engine::Ref<engine::Image>(parent->GetChild(0)->gameObject()->GetComponent<engine::Image>());
  }
}

engine::Color PhotonManager::PingColor(int pingMs) {
  // The limits themselves belong to the better colour: 120 is green, 121 and 300 are yellow, 301
  // is red.
  if (pingMs > kRedAbove) return engine::Color::red();
  if (pingMs > kYellowAbove) return engine::Color::yellow();
  return engine::Color::green();
}

void PhotonManager::UpdatePing() {
  engine::Text* label = ping.get();
  engine::RoomClient* client = Client();
  // The repeating call goes on after a disconnect, so it has to do nothing while there is no label
  // or connection.
  if (label == nullptr || client == nullptr || !client->IsConnected()) return;
  const int ms = client->GetPing();
  // Reads for example "85ms - eu".
  label->SetText(std::to_string(ms) + "ms - " + client->regionCode());
  if (engine::Image* icon = pingImg.get()) icon->color = PingColor(ms);
}

void PhotonManager::SetPingShown(bool shown) {
  engine::Text* label = ping.get();
  if (label == nullptr) return;
  // Switches the parent rather than the label, so that the text and its icon disappear together.
  if (engine::Transform* parent = label->transform()->parent()) parent->gameObject()->SetActive(shown);
}

void PhotonManager::SetNickName(std::string_view name) {
  if (engine::RoomClient* client = Client()) client->SetNickName(name);
}

// --- matchmaking ---

const MPMapInfo& PhotonManager::MapInfo() const {
  // Stands in for an id outside the list, so callers always get usable numbers: with three maps,
  // ids -1 and 3 both give 10 players and a match time of 300. It is static because a reference to
  // it is returned.
  static const MPMapInfo kFallback = [] {
    MPMapInfo info;
    info.maxPlayers = 10;
    info.matchTime = 300;
    return info;
  }();
  if (selectedMapId < 0 || static_cast<size_t>(selectedMapId) >= mapInfos.size()) return kFallback;
  return mapInfos[static_cast<size_t>(selectedMapId)];
}

// This and the getters after it read the map selected at the time of the call, so their answers
// change once GetMapIdFromNetwork has taken over the room's map.
uint8_t PhotonManager::GetMaxPlayerInMap() const { return MapInfo().maxPlayers; }
float PhotonManager::GetSelectedMapTime() const { return static_cast<float>(MapInfo().matchTime); }
int32_t PhotonManager::GetMapPickupTime() const { return MapInfo().pickUpLifetime; }
float PhotonManager::GetMapSpawnDistance() const { return MapInfo().spawnPointDistance; }
int32_t PhotonManager::GetMapAmmoMultiplier() const { return MapInfo().ammoMultiplier; }
int32_t PhotonManager::GetMapScoreLimit() const { return MapInfo().scoreLimit; }
// MPWeapon::Start multiplies each weapon's range by this.
float PhotonManager::GetGunDistanceX() const { return MapInfo().gunDistanceX; }

std::string PhotonManager::MapNameOf(int32_t id) {
  // OnJoinedRoom accepts the same ids, 0 to 2, so a new map has to be added in both places.
  switch (id) {
    case 0: return "Noob Town";
    case 1: return "Jack's Street";
    case 2: return "Parkour Playground";
    default: return "";
  }
}

std::string PhotonManager::GetMapName() const { return MapNameOf(selectedMapId); }

void PhotonManager::JoinRandomSelectedMap() {
  engine::RoomClient* client = Client();
  if (client == nullptr) return;
  engine::WireTable expected;
  // Only rooms with this map and mode should match. CreateRoom writes the same two keys, and both
  // sides have to stay in step.
  expected.Set(MAP_PROP_KEY, engine::WireValue::OfInt(selectedMapId));
  expected.Set(GAME_MODE_PROP_KEY, engine::WireValue::OfInt(selected_game_mode));
  joinByCode_ = false;
  // A request that could not be made hides the progress window at once instead of leaving it to a
  // later event.
  if (!client->JoinRandomRoom(expected, GetMaxPlayerInMap())) HideJoinProgress();
}

void PhotonManager::JoinRandomMap() {
  engine::RoomClient* client = Client();
  if (client == nullptr) return;
  joinByCode_ = false;
  // The empty table asks for no particular map or mode. If the join fails, the room created
  // instead still uses the selected map.
  if (!client->JoinRandomRoom({}, 0)) HideJoinProgress();
}

void PhotonManager::JoinPrivateRoom(std::string_view code) {
  engine::RoomClient* client = Client();
  if (client == nullptr) return;
  // Set before the request, because OnJoinRoomFailed uses it to decide against creating a room in
  // place of the one asked for.
  joinByCode_ = true;
  if (!client->JoinRoom(code)) HideJoinProgress();
}

void PhotonManager::CreateRoom() {
  engine::RoomClient* client = Client();
  if (client == nullptr) return;
  engine::RoomOptions options;
  options.isVisible = true;
  options.maxPlayers = GetMaxPlayerInMap();
  // Names the properties that the random join filters on, so the lobby side has them to compare.
  options.lobbyKeys = {MAP_PROP_KEY, GAME_MODE_PROP_KEY};
  options.customProperties.Set(MAP_PROP_KEY, engine::WireValue::OfInt(selectedMapId));
  options.customProperties.Set(GAME_MODE_PROP_KEY, engine::WireValue::OfInt(selected_game_mode));
  engine::Log::Info("Trying to Join a room");
  // Keeps OnCreateRoomFailed from drawing private codes for a public room.
  creatingPrivate_ = false;
  if (!client->CreateRoom("", options)) HideJoinProgress();
}

void PhotonManager::CreatePrivateRoom() {
  // Reset only here and not in the method below, so that redraws after a taken code add up to the
  // limit.
  codeAttempts_ = 0;
  CreatePrivateRoomWithNewCode();
}

void PhotonManager::CreatePrivateRoomWithNewCode() {
  engine::RoomClient* client = Client();
  if (client == nullptr) return;
  static constexpr char kDigits[] = "0123456789";
  std::string code;
  // Each draw has to stay within 0 to 9 to index the ten digits. The code is kept as text, so
  // leading zeros survive, as in "004217".
  for (int i = 0; i < kCodeDigits; ++i) code.push_back(kDigits[engine::Random::Range(0, 10)]);
  engine::RoomOptions options;
  // Kept out of the visible rooms, so players come in through JoinPrivateRoom with the code.
  options.isVisible = false;
  options.maxPlayers = GetMaxPlayerInMap();
  options.lobbyKeys = {MAP_PROP_KEY, GAME_MODE_PROP_KEY};
  options.customProperties.Set(MAP_PROP_KEY, engine::WireValue::OfInt(selectedMapId));
  options.customProperties.Set(GAME_MODE_PROP_KEY, engine::WireValue::OfInt(selected_game_mode));
  engine::Log::Info("Trying to Join a room");
  creatingPrivate_ = true;
  // Counted per request: the first code and up to four redraws make the five that kMaxCodeAttempts
  // allows.
  ++codeAttempts_;
  if (!client->CreateRoom(code, options)) HideJoinProgress();
}

void PhotonManager::HideJoinProgress() {
  if (MPMenuUI* menu = mpMenu.get()) {
    if (engine::GameObject* window = menu->joinProg.get()) window->SetActive(false);
  }
}

void PhotonManager::LoadMpGame() {
  if (engine::RoomClient* client = Client()) client->LoadLevel(kMatchSceneIndex);
  if (Loader* loader = Loader::Instance()) loader->IsLoading = true;
}

void PhotonManager::CloseRoom() {
  engine::RoomClient* client = Client();
  // Does nothing outside a room.
  if (engine::Room* room = client != nullptr ? client->currentRoom() : nullptr) room->SetOpen(false);
}

std::string PhotonManager::GetRoomName() const {
  const engine::RoomClient* client = Client();
  const engine::Room* room = client != nullptr ? client->currentRoom() : nullptr;
  return room != nullptr ? room->name() : std::string();
}

void PhotonManager::GetMapIdFromNetwork() {
  const engine::RoomClient* client = Client();
  const engine::Room* room = client != nullptr ? client->currentRoom() : nullptr;
  if (room == nullptr) return;
  // A room without the property leaves the current selection in place; OnJoinedRoom has already
  // refused such a room before it calls this.
  if (auto map = MatchProtocol::ReadInt(room->customProperties(), MAP_PROP_KEY)) selectedMapId = *map;
}

void PhotonManager::GetGameMode() {
  const engine::RoomClient* client = Client();
  const engine::Room* room = client != nullptr ? client->currentRoom() : nullptr;
  if (room == nullptr) return;
  if (auto mode = MatchProtocol::ReadInt(room->customProperties(), GAME_MODE_PROP_KEY)) selected_game_mode = *mode;
}

void PhotonManager::SetTDMScores() {
  engine::RoomClient* client = Client();
  engine::Room* room = client != nullptr ? client->currentRoom() : nullptr;
  const MPGameManager* match = MPGameManager::Instance();
  if (room == nullptr || match == nullptr) return;
  // Both scores go out in one table, so the room gets them as one change.
  engine::WireTable scores;
  scores.Set(MatchProtocol::kTeam1ScoreKey, engine::WireValue::OfInt(match->score_team_1));
  scores.Set(MatchProtocol::kTeam2ScoreKey, engine::WireValue::OfInt(match->score_team_2));
  room->SetCustomProperties(scores);
}

void PhotonManager::GetTDMScores() {
  const engine::RoomClient* client = Client();
  const engine::Room* room = client != nullptr ? client->currentRoom() : nullptr;
  MPGameManager* match = MPGameManager::Instance();
  if (room == nullptr || match == nullptr) return;
  const engine::WireTable& props = room->customProperties();
  // Each score is taken on its own: one that the room does not hold leaves the match's value
  // alone.
  if (auto s = MatchProtocol::ReadInt(props, MatchProtocol::kTeam1ScoreKey)) match->score_team_1 = *s;
  if (auto s = MatchProtocol::ReadInt(props, MatchProtocol::kTeam2ScoreKey)) match->score_team_2 = *s;
}

engine::GameObject* PhotonManager::SpawnPlayerManager() {
  engine::RoomClient* client = Client();
  if (client == nullptr) return nullptr;
  return client->Instantiate(MatchProtocol::kPlayerManager, engine::Vector3::zero(), engine::Quaternion::identity(), 0);
}

void PhotonManager::DebugProps() const {
  const engine::RoomClient* client = Client();
  if (client == nullptr) return;
  // A property that is not set prints as "none" instead of stopping the log line.
  auto text = [](const engine::WireTable& t, std::string_view key) {
    const engine::WireValue* v = t.Find(key);
    return v != nullptr ? v->Describe() : std::string("none");
  };
  const engine::WireTable& mine = client->localPlayer().customProperties();
  const engine::Room* room = client->currentRoom();
  engine::Log::Info("Kills: " + text(mine, MatchProtocol::kKillsKey) + " Deaths: " + text(mine, MatchProtocol::kDeathsKey) +
                    " KS: " + text(mine, MatchProtocol::kKillStreakKey) +
                    " mp: " + (room != nullptr ? text(room->customProperties(), MAP_PROP_KEY) : std::string("none")));
}

void PhotonManager::InitializeMyPlayerProperties() {
  engine::RoomClient* client = Client();
  if (client == nullptr) return;
  // The reset after reaching the master server must not land in a room joined since:
  // it would take away the team that room gave.
  if (client->inRoom()) return;
  // Runs after leaving a room and, by a delayed call, after reaching the master server; only the
  // delayed one is likely to find the player in a new room.
  engine::WireTable reset;
  reset.Set(MatchProtocol::kKillsKey, engine::WireValue::OfInt(0));
  reset.Set(MatchProtocol::kDeathsKey, engine::WireValue::OfInt(0));
  reset.Set(MatchProtocol::kKillStreakKey, engine::WireValue::OfInt(0));
  // Null stands for no team, where a number would name one.
  reset.Set(MatchProtocol::kTeamKey, engine::WireValue::Null());
  client->localPlayer().SetCustomProperties(reset);
}

// --- service events ---

void PhotonManager::OnLeftRoom() { InitializeMyPlayerProperties(); }

void PhotonManager::OnJoinRoomFailed(int32_t code, const std::string& message) {
  // Whether it was a join by code is what was sent, not what the menu's flag says now.
  if (joinByCode_) {
    engine::Log::Info("Could not join private room");
    return;
  }
  engine::Log::Info("Join failed (" + std::to_string(code) + " " + message + "); creating a room");
  CreateRoom();
}

void PhotonManager::OnCreatedRoom() {
  engine::RoomClient* client = Client();
  // Only the room's master client logs the level, so the creation is counted once.
  if (client == nullptr || !client->isMasterClient()) return;
  if (FirebaseManager* analytics = FirebaseManager::Instance()) analytics->LogLoadedLevel(selectedMapId, GetMapName());
  engine::Log::Info("Created a room on " + GetMapName());
}

void PhotonManager::OnCreateRoomFailed(int32_t code, const std::string& message) {
  // Only a taken code is worth another draw; other errors, and the fifth taken code, end the
  // attempt below.
  if (creatingPrivate_ && code == static_cast<int32_t>(engine::NetError::RoomExists) &&
      codeAttempts_ < kMaxCodeAttempts) {
    engine::Log::Info("Private code taken; drawing another");
    CreatePrivateRoomWithNewCode();
    return;
  }
  creatingPrivate_ = false;
  engine::Log::Warning("Could not create a room (" + std::to_string(code) + " " + message + ")");
  HideJoinProgress();
}

// Sorts a lost connection in three steps: the expected end of the old connection in a region
// change is swallowed, a failed connection to this machine gets another try, and whatever is left
// goes to the menu as a failure.
void PhotonManager::OnDisconnected(engine::DisconnectCause cause) {
  // Used up here, so the timeout relabels one disconnect only. The new cause also opens the way to
  // the local retry below.
  if (connectTimedOut_) {
    connectTimedOut_ = false;
    cause = engine::DisconnectCause::ExceptionOnConnect;
  }
  engine::Log::Info(std::string(engine::DisconnectCauseName(cause)));
  SetPingShown(false);
  // A region change covers only the disconnect it causes itself; the new connection is
  // still on its way.
  if (changingServer && expectChangeDisconnect_ && cause == engine::DisconnectCause::DisconnectByClientLogic) {
    // Good for one event: a second disconnect during the same change is treated as a failure.
    expectChangeDisconnect_ = false;
    engine::Log::Info("Changing server");
    return;
  }
  awaitingConnect_ = false;
  const engine::LocalRoomServer* local = gameObject()->engine().FindModule<engine::LocalRoomServer>();
  // Applies only while no server of this game is running. Once one has been started here, a
  // further failure goes to the menu, so the retries come to an end.
  if (localRegions_ && (local == nullptr || local->server() == nullptr) &&
      cause == engine::DisconnectCause::ExceptionOnConnect) {
    // Nobody answers on this machine's port: serve there if it is free by now (the game
    // that served has gone), else on another port when the one there is no room server.
    const std::string region = clientSettings.fixedRegion;
    // If the shared server on the taken port did not answer, the flag is true and any free port
    // will do. If it had answered before and has since gone, the flag is false and the usual port
    // is tried first. The region is copied beforehand because Connect overwrites `fixedRegion`
    // while it still reads its argument.
    if (StartLocalServer(tryingSharedServer_) && Connect(region)) return;
  }
  // No retry is under way, so the state goes back to that of a fresh start before the menu hears
  // of it.
  tryingSharedServer_ = false;
  changingServer = false;
  expectChangeDisconnect_ = false;
  if (MenuUI* menu = menuUi.get()) menu->FailedToConnect();
}

void PhotonManager::OnJoinedRoom() {
  engine::RoomClient* client = Client();
  engine::Room* room = client != nullptr ? client->currentRoom() : nullptr;
  if (room == nullptr) return;
  // The room's creator wrote these; a room that does not name a known map and mode is
  // left before anything reads them.
  const auto map = MatchProtocol::ReadInt(room->customProperties(), MAP_PROP_KEY);
  const auto mode = MatchProtocol::ReadInt(room->customProperties(), GAME_MODE_PROP_KEY);
  // Accepts maps 0 to 2 and modes 1 and 2. A missing property fails the test before its value is
  // read.
  if (!map || *map < 0 || *map > 2 || !mode || (*mode != 1 && *mode != 2)) {
    engine::Log::Warning("Left room \"" + room->name() + "\": it names no known map and mode");
    client->LeaveRoom();
    HideJoinProgress();
    return;
  }
  // A random join or a code can lead to another map than the selected one, so the room's map has
  // to be in place before the match scene asks for its limits and times. The mode is only checked
  // here; GetGameMode copies it.
  GetMapIdFromNetwork();
  if (MPMenuUI* menu = mpMenu.get()) {
    engine::GameObject* window = menu->joinProg.get();
    // The message goes on the window's first child, and is left out if that child or its text is
    // missing.
    engine::Transform* first = window != nullptr && window->transform()->childCount() > 0 ? window->transform()->GetChild(0) : nullptr;
    if (engine::Text* text = first != nullptr ? first->gameObject()->GetComponent<engine::Text>() : nullptr) {
      text->SetText("Match Found!");
    }
  }
  // Set before the scene load begins, so that the match scene starts in online mode.
  if (ProgressManager* progress = ProgressManager::Instance()) progress->OnlineMode = true;
  LoadMpGame();
}

// No open room matched, so the player opens one for others to find.
void PhotonManager::OnJoinRandomFailed(int32_t /*code*/, const std::string& /*message*/) { CreateRoom(); }

void PhotonManager::OnConnectedToMaster() {
  engine::Log::Info("Connected to the master server in region \"" + GetRegion() + "\"");
  awaitingConnect_ = false;
  // The server on the port did answer, so if it goes away later, the usual port is tried again
  // before a free one.
  tryingSharedServer_ = false;
  // ConnectToPhoton returns to this region, which is why it is stored only after a connection has
  // succeeded.
  lastGoodRegion_ = GetRegion();
  if (Loader* loader = Loader::Instance()) loader->StartLoading(kMenuSceneIndex, 0);
  if (MenuUI* menu = menuUi.get()) menu->CancelInvoke("AnimateConnectingText");
  // One of each, however often the master server is reached.
  CancelInvoke("UpdatePing");
  CancelInvoke("InitializeMyPlayerProperties");
  InvokeRepeating("UpdatePing", kPingFirstDelay, kPingPeriod);
  Invoke("InitializeMyPlayerProperties", kResetDelay);
  // The new region has answered, which completes the change; a disconnect from now on is a real
  // one.
  changingServer = false;
  expectChangeDisconnect_ = false;
  SetPingShown(true);
}

const engine::MethodTable& PhotonManager::Methods() const {
  // Invoke and CancelInvoke above refer to these methods by text, so each name has to match its
  // entry here.
  static const engine::MethodTable table = engine::MethodTable::Of<PhotonManager>(
      "PhotonManager", {{"UpdatePing", &PhotonManager::UpdatePing},
                        {"InitializeMyPlayerProperties", &PhotonManager::InitializeMyPlayerProperties}});
  return table;
}

}  // namespace game
