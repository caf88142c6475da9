#include "game/multiplayer/mp_game_manager.h"

#include <cmath>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/time.h"
#include "engine/net/room.h"
#include "engine/net/room_client.h"
#include "engine/net/room_teams.h"
#include "engine/net/server_time.h"
#include "game/core/loader.h"
#include "game/multiplayer/match_protocol.h"
#include "game/multiplayer/mp_ui_manager.h"
#include "game/multiplayer/photon_manager.h"
#include "game/multiplayer/photon_player_manager.h"

namespace game {

namespace {
constexpr float kExtraTimeFlagSeconds = 30.0f;
constexpr float kForceEndDelay = 5.0f;

MPUIManager* Ui() { return MPUIManager::Instance(); }
}  // namespace

MPGameManager* MPGameManager::Instance() { return engine::Singleton<MPGameManager>::Get(); }

void MPGameManager::Awake() {
  engine::Singleton<MPGameManager>::Set(this);
  const engine::RoomClient* client = gameObject()->engine().FindModule<engine::RoomClient>();
  const engine::Room* room = client != nullptr ? client->currentRoom() : nullptr;
  if (room != nullptr) {
    if (auto map = MatchProtocol::ReadInt(room->customProperties(), MatchProtocol::kMapKey)) selectedMapId = *map;
    if (auto mode = MatchProtocol::ReadInt(room->customProperties(), MatchProtocol::kModeKey)) gameMode = *mode;
  }
}

void MPGameManager::Start() {
  if (Loader* loader = Loader::Instance()) loader->IsLoading = false;
  if (PhotonManager* network = PhotonManager::Instance()) {
    const float mapTime = network->GetSelectedMapTime();
    if (std::isfinite(mapTime) && mapTime > 0.0f) roundTime = mapTime;
    if (gameMode == 2) {
      if (IsMaster()) {
        network->SetTDMScores();
      } else {
        network->GetTDMScores();
      }
    }
  }
  InvokeRepeating("CalculateRoundTime", 2.5f, 1.0f);
}

void MPGameManager::OnDestroy() { engine::Singleton<MPGameManager>::ClearIf(this); }

int32_t MPGameManager::Now() const {
  const engine::RoomClient* client = gameObject()->engine().FindModule<engine::RoomClient>();
  return client != nullptr ? client->ServerTimestamp() : 0;
}

bool MPGameManager::IsMaster() const {
  const engine::RoomClient* client = gameObject()->engine().FindModule<engine::RoomClient>();
  return client != nullptr && client->isMasterClient();
}

std::string MPGameManager::WaitingText(float secondsLeft) {
  const float s = std::isfinite(secondsLeft) ? std::clamp(secondsLeft, 0.0f, 3600.0f) : 0.0f;
  return "Waiting for players\n" + std::to_string(static_cast<int>(s) % 60);
}

std::string MPGameManager::CountdownText(float secondsSinceStart) {
  const float s = std::isfinite(secondsSinceStart) ? std::clamp(secondsSinceStart, 0.0f, 3600.0f) : 0.0f;
  return "Starting in\n" + std::to_string(std::max(0, 5 - static_cast<int>(s)));
}

float MPGameManager::PlayTimeLeft() const {
  if (!playerManager) return roundTime;
  return roundTime - static_cast<float>(engine::ServerTime::Diff(Now(), playerManager->matchStartTime)) / 1000.0f;
}

void MPGameManager::CalculateRoundTime() {
  // Once the match is over the clock has nothing left to decide.
  if (gameEnded || !playerManager) return;
  PhotonPlayerManager& manager = *playerManager;
  if (waitingForPlayers) {
    decTimer = waitTime - static_cast<float>(engine::ServerTime::Diff(Now(), manager.roomStartTime)) / 1000.0f;
    if (MPUIManager* ui = Ui()) ui->SetStatus(WaitingText(decTimer));
    if (IsMaster() && decTimer <= countdownTime) manager.StartMatchEverywhere();
    return;
  }
  if (MatchInProgress && !gameStarted) {
    const float since = static_cast<float>(engine::ServerTime::Diff(Now(), manager.matchStartTime)) / 1000.0f;
    if (MPUIManager* ui = Ui()) ui->SetStatus(CountdownText(since));
    engine::Log::Info("Blip");
    return;
  }
  if (!gameStarted) return;
  decTimer = PlayTimeLeft();
  if (MPUIManager* ui = Ui()) ui->DisplayRoundTime(decTimer);
  if (decTimer <= 60.0f && !musicStarted_) {
    musicStarted_ = true;
    engine::Log::Info("Last minute");
  }
  if (decTimer < 1.0f) {
    // One pending fallback end, moved on by each time-out tick.
    CancelInvoke("ForceEndMatch");
    Invoke("ForceEndMatch", kForceEndDelay);
    const bool tie = gameMode == 2 && score_team_1 == score_team_2;
    const bool extra = !playingExtraTime && tie;
    if (extra) {
      playingExtraTime = true;
      Invoke("ResetExtraTimeFlag", kExtraTimeFlagSeconds);
    }
    if (IsMaster()) {
      if (extra) {
        manager.GiveExtraTime();
        CancelInvoke("ForceEndMatch");
      } else if (!tie) {
        manager.EndMatchEveryWhere();
      }
    } else if (extra) {
      if (MPUIManager* ui = Ui()) ui->ShowMessage("Time Extended!");
      CancelInvoke("ForceEndMatch");
    }
  }
  if (decTimer < roomClosingTime && IsMaster()) {
    if (PhotonManager* network = PhotonManager::Instance()) network->CloseRoom();
    roomClosingTime = -9999.0f;
  }
}

void MPGameManager::StartMatch() {
  waitingForPlayers = false;
  MatchInProgress = true;
  Invoke("StartGame", countdownTime);
  MakeTimeRed();
  engine::Log::Info("Starting match");
}

void MPGameManager::SpawnDuringMatch() {
  // A buffered start may already have scheduled the countdown's end: play starts once.
  CancelInvoke("StartGame");
  waitingForPlayers = false;
  MatchInProgress = true;
  StartGame();
}

void MPGameManager::StartGame() {
  if (gameStarted || gameEnded) return;
  gameStarted = true;
  const float played = playerManager ? static_cast<float>(engine::ServerTime::Diff(Now(), playerManager->matchStartTime)) / 1000.0f : 0.0f;
  const float untilRed = roundTime - 60.0f - played;
  if (MPUIManager* ui = Ui()) {
    ui->SetTimeRed(false);
    ui->SetStatus("");
  }
  if (std::isfinite(untilRed) && untilRed > 0.0f) {
    Invoke("MakeTimeRed", untilRed);
  } else {
    MakeTimeRed();
  }
  engine::Log::Info("Spawned into the match");
}

void MPGameManager::MakeTimeRed() {
  if (MPUIManager* ui = Ui()) ui->SetTimeRed(true);
}

void MPGameManager::ForceEndMatch() {
  // Only while this client's own clock still says the time is out: a tie granted extra
  // time elsewhere moves the start stamp, and the match goes on here too.
  if (playingExtraTime || gameEnded || !gameStarted) return;
  if (PlayTimeLeft() >= 1.0f) return;
  EndMatch(false);
}

void MPGameManager::ResetExtraTimeFlag() { playingExtraTime = false; }

std::array<int32_t, 2> MPGameManager::GetTeamsScore() const {
  if (localTeam_Id == 1) return {score_team_1, score_team_2};
  if (localTeam_Id == 2) return {score_team_2, score_team_1};
  return {0, 0};
}

void MPGameManager::CheckTDMWinner() {
  if (gameMode != 2) return;
  const PhotonManager* network = PhotonManager::Instance();
  const int32_t limit = network != nullptr ? network->GetMapScoreLimit() : 40;
  if (score_team_1 >= limit || score_team_2 >= limit) EndMatch(false);
}

void MPGameManager::EndMatch(bool enemyLeft) {
  if (IsMaster()) {
    if (PhotonManager* network = PhotonManager::Instance()) network->CloseRoom();
  }
  if (gameEnded) return;
  MatchInProgress = false;
  gameEnded = true;
  CancelInvoke("ForceEndMatch");
  const engine::RoomClient* client = gameObject()->engine().FindModule<engine::RoomClient>();
  if (gameMode == 2) {
    we_won = (score_team_1 > score_team_2 && localTeam_Id == 1) || (score_team_2 > score_team_1 && localTeam_Id == 2) ||
             score_team_1 == score_team_2;
    bool opponents = false;
    if (const engine::Room* room = client != nullptr ? client->currentRoom() : nullptr) {
      for (const engine::RoomPlayer* p : room->players()) {
        if (p != &client->localPlayer() && engine::RoomTeams::GetTeamOf(*p) != localTeam_Id) opponents = true;
      }
    }
    if (!opponents || enemyLeft) we_won = true;
  } else if (playerManager) {
    const std::vector<PlayerScore> ranked = playerManager->GetSortedPlayerScores();
    we_won = !ranked.empty() && client != nullptr && ranked.front().actorNumber == client->localPlayer().actorNumber();
  }
  engine::Time::SetTimeScale(0.25f);
  engine::Time::SetFixedDeltaTime(0.005f);
  Invoke("ShowResultEffect", 0.15f);
  Invoke("ShowResultandStuff", 1.0f);
  engine::Log::Info(we_won ? "Match ended: won" : "Match ended: lost");
}

void MPGameManager::ShowResultEffect() {
  if (MPUIManager* ui = Ui()) ui->ShowMessage(we_won ? "Victory!" : "Defeat!");
}

void MPGameManager::ShowResultandStuff() {
  engine::Time::SetTimeScale(1.0f);
  engine::Time::SetFixedDeltaTime(0.02f);
}

const engine::MethodTable& MPGameManager::Methods() const {
  static const engine::MethodTable table = engine::MethodTable::Of<MPGameManager>(
      "MPGameManager", {{"CalculateRoundTime", &MPGameManager::CalculateRoundTime},
                        {"StartGame", &MPGameManager::StartGame},
                        {"MakeTimeRed", &MPGameManager::MakeTimeRed},
                        {"ForceEndMatch", &MPGameManager::ForceEndMatch},
                        {"ResetExtraTimeFlag", &MPGameManager::ResetExtraTimeFlag},
                        {"ShowResultEffect", &MPGameManager::ShowResultEffect},
                        {"ShowResultandStuff", &MPGameManager::ShowResultandStuff}});
  return table;
}

}  // namespace game
