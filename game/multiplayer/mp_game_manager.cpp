/*
 * Runs a match on each client as a sequence of waiting, countdown, play and end. The flags
 * waitingForPlayers, MatchInProgress, gameStarted and gameEnded hold the stage, and
 * CalculateRoundTime, repeated every second, picks its work from them. Times are measured from
 * server stamps kept by playerManager, and the master client takes the timed decisions for the
 * room. EndMatch settles the result once and schedules the calls that show it. Around this sit the
 * map and its spawn points, the spectator camera and the closing winner scene.
 */
#include "game/multiplayer/mp_game_manager.h"

#include <cmath>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/core/scene.h"
#include "engine/input/cursor.h"
#include "engine/input/input.h"
#include "engine/physics/physics.h"
#include "engine/render/camera.h"
#include "engine/core/time.h"
#include "engine/net/room.h"
#include "engine/net/room_client.h"
#include "engine/net/room_teams.h"
#include "engine/net/server_time.h"
#include "game/core/loader.h"
#include "game/core/progress_manager.h"
#include "game/services/ad_manager.h"
#include "game/multiplayer/match_protocol.h"
#include "game/multiplayer/mp_audio_manager.h"
#include "game/multiplayer/mp_player_controller.h"
#include "game/multiplayer/mp_shooter.h"
#include "game/multiplayer/spawn_manager.h"
#include "game/multiplayer/winner_manager.h"
#include "game/multiplayer/mp_ui_manager.h"
#include "game/multiplayer/photon_manager.h"
#include "game/multiplayer/photon_player_manager.h"

namespace game {

namespace {
// How long playingExtraTime stays set after a tie is extended; during that time another tie is not
// extended.
constexpr float kExtraTimeFlagSeconds = 30.0f;
constexpr float kForceEndDelay = 5.0f;

// Can be null, so each use tests the result first.
MPUIManager* Ui() { return MPUIManager::Instance(); }
}  // namespace

MPGameManager* MPGameManager::Instance() { return engine::Singleton<MPGameManager>::Get(); }

void MPGameManager::Awake() {
  engine::Singleton<MPGameManager>::Set(this);
  const engine::RoomClient* client = gameObject()->engine().FindModule<engine::RoomClient>();
  const engine::Room* room = client != nullptr ? client->currentRoom() : nullptr;
  if (room != nullptr) {
    // A property missing from the room leaves the member's default. Both are read in Awake because
    // Start already branches on gameMode.
    if (auto map = MatchProtocol::ReadInt(room->customProperties(), MatchProtocol::kMapKey)) selectedMapId = *map;
    if (auto mode = MatchProtocol::ReadInt(room->customProperties(), MatchProtocol::kModeKey)) gameMode = *mode;
  }
  // The multiplayer menu shows an interstitial when the player comes back.
  if (AdManager* ads = AdManager::Instance()) ads->CacheInterstitial();
  if (ProgressManager* progress = ProgressManager::Instance()) progress->show_menu_ad = true;
}

void MPGameManager::Start() {
  // HandleDisconnection does nothing while this flag is set, so clearing it also allows the
  // disconnection camera from here on.
  if (Loader* loader = Loader::Instance()) loader->IsLoading = false;
  const ProgressManager* progress = ProgressManager::Instance();
  engine::Gyroscope& gyro = engine::Input::gyro();
  if (progress != nullptr && progress->enableGyro && gyro.isSupported()) {
    gyro.SetEnabled(true);
    gyroEnabled = true;
  }
  if (PhotonManager* network = PhotonManager::Instance()) {
    const float mapTime = network->GetSelectedMapTime();
    // A time that is not finite or not positive is ignored and roundTime keeps its default, since
    // the whole match clock is computed from it.
    if (std::isfinite(mapTime) && mapTime > 0.0f) roundTime = mapTime;
    if (gameMode == 2) {
      if (IsMaster()) {
        network->SetTDMScores();
      } else {
        network->GetTDMScores();
      }
    }
  }
  // The one-second step matters: the countdown text and its blip are produced once per tick.
  InvokeRepeating("CalculateRoundTime", 2.5f, 1.0f);
  if (playerAvatar) shooter = playerAvatar->myShooter;
  const engine::RoomClient* client = gameObject()->engine().FindModule<engine::RoomClient>();
  const engine::Room* room = client != nullptr ? client->currentRoom() : nullptr;
  if (MPUIManager* ui = Ui()) {
    // Only the master of a room hidden from the list sees the code to pass on; the private match
    // settings are hidden from everyone who is not master.
    if (IsMaster() && room != nullptr && !room->isVisible()) {
      if (ui->roomName) ui->roomName->SetText("Room Code: " + room->name());
    } else if (!IsMaster() && ui->privateMatchSettings) {
      ui->privateMatchSettings->SetActive(false);
    }
    if (gameMode == 2) ui->UpdateTDMScore();
    if (ui->tdmScoreTxt) ui->tdmScoreTxt->gameObject()->SetActive(gameMode == 2);
  }
  // The seasonal dressing of the waiting room.
  engine::Transform* area = airShipInterior ? airShipInterior->transform()->parent() : nullptr;
  if (progress != nullptr && progress->event_april_fools && area != nullptr && area->childCount() > 0) {
    area->GetChild(0)->gameObject()->SetActive(true);
  }
}

void MPGameManager::CreateMap() {
  // The id can come from the room's properties, so it is checked before it is used as an index.
  if (selectedMapId < 0 || static_cast<size_t>(selectedMapId) >= mapTemplates.size()) {
    engine::Log::Warning("No map of id " + std::to_string(selectedMapId));
    return;
  }
  engine::GameObject* map = engine::Instantiate(mapTemplates[static_cast<size_t>(selectedMapId)]);
  SpawnManager* spawner = Spawner.get();
  if (map != nullptr && spawner != nullptr) {
    // mapPoints is indexed by map id just like mapTemplates, so it is grown to the same size
    // before the reference below is taken.
    if (spawner->mapPoints.size() < mapTemplates.size()) spawner->mapPoints.resize(mapTemplates.size());
    MapSpawnPoints& points = spawner->mapPoints[static_cast<size_t>(selectedMapId)];
    auto take = [map](const char* path, std::vector<engine::Ref<engine::Transform>>& into) {
      // Cleared before the search, so a group missing from the map gives an empty list instead of
      // points left from before.
      into.clear();
      if (engine::Transform* group = map->transform()->Find(path)) {
        for (engine::Transform* p : group->children()) into.emplace_back(p);
      }
    };
    take("SpawnPoints/Random", points.randomPoints);
    take("SpawnPoints/TeamOne", points.teamOnePoints);
    take("SpawnPoints/TeamTwo", points.teamTwoPoints);
    // Called after all three lists are filled, so that the spawner works from the new map's
    // points.
    spawner->UpdateSpawnPoints();
  }
  // The waiting area floats beside the map.
  engine::Transform* first = !waitSpawnPoints.empty() ? waitSpawnPoints.front().get() : nullptr;
  // Moving the root carries everything under it along, including the waiting points that share it.
  engine::Transform* area = first != nullptr ? first->root() : nullptr;
  if (area != nullptr) {
    // Only maps 0 and 2 shift the area; on other maps it stays where the scene put it.
    if (selectedMapId == 0) area->SetPosition(area->position() + engine::Vector3(1000.0f, 0.0f, 0.0f));
    if (selectedMapId == 2) area->SetPosition(area->position() + engine::Vector3(360.0f, 0.0f, 600.0f));
  }
  if (spawner != nullptr) spawner->waitSpawnPoints = waitSpawnPoints;
}

void MPGameManager::Update() {
  if (engine::Input::GetKeyDown(engine::KeyCode::T)) {
    const bool locked = engine::Cursor::lockState() == engine::CursorLockMode::Locked;
    engine::Cursor::SetLockState(locked ? engine::CursorLockMode::None : engine::CursorLockMode::Locked);
  }
  if (deathCamTarget) SpectatorStep(engine::Time::deltaTime());
  GameManagerUpdate();
}

engine::Vector3 MPGameManager::SpectatorGoal(const engine::Transform& target, const engine::Vector3& offset) {
  engine::Vector3 goal = target.position() + target.forward() * offset.z + target.up() * offset.y + target.right() * offset.x;
  // Replaces the height worked out above with a fixed one, so a tilted target does not raise or
  // sink the camera: a target at y 10 gives a goal at y 11.5.
  goal.y = target.position().y + 1.5f;
  return goal;
}

void MPGameManager::SpectatorStep(float dt) {
  engine::Transform* cam = deathCam.get();
  engine::Transform* target = deathCamTarget.get();
  if (cam == nullptr || target == nullptr) return;
  // View 2 rides on the neck: the position is copied each frame without easing, and only the
  // rotation is smoothed.
  if (deathCamId == 2) {
    engine::Transform* neck = deathcamAvatarNeck.get();
    if (neck == nullptr) return;
    cam->SetPosition(neck->position() + neck->forward() * neckOffset.z + neck->up() * neckOffset.y +
                     neck->right() * neckOffset.x);
    engine::Vector3 euler = neck->eulerAngles();
    euler.x -= 20.0f;
    cam->SetRotation(engine::Quaternion::Lerp(cam->rotation(), engine::Quaternion::Euler(euler), dt * 10.0f));
    return;
  }
  // View 2 has returned by now, so the id is 0 or 1; the clamp also guards the index against a
  // value set from elsewhere.
  const size_t angle = static_cast<size_t>(std::clamp(deathCamId, 0, 1));
  engine::Vector3 goal = SpectatorGoal(*target, DeathCamOffsets[angle]);
  engine::RaycastHit hit;
  const engine::Vector3 from = target->position();
  const engine::Vector3 to = goal - from;
  const float length = to.magnitude();
  // The length test prevents a division by zero when the goal lies on the target. If something
  // stands between the two, the camera takes the x and z of the hit point, so that it does not end
  // up behind the obstacle.
  if (length > 1e-3f && engine::Physics::Raycast(from, to / length, hit, length)) {
    goal = engine::Vector3(hit.point.x, target->position().y + KillCamYPos, hit.point.z);
  }
  // Covers a share of the remaining distance each frame: with dt 0.02 the factor is 0.2, so a gap
  // of 5 shrinks to 4.
  cam->SetPosition(engine::Vector3::Lerp(cam->position(), goal, dt * 10.0f));
  // View 1 looks the way the target faces, view 0 looks the opposite way.
  const engine::Vector3 along = angle == 1 ? target->forward() : -target->forward();
  cam->SetRotation(engine::Quaternion::Lerp(cam->rotation(), engine::Quaternion::LookRotation(along), dt * 5.0f));
}

// Cycles 0, 1, 2 and back to 0, the three views SpectatorStep tells apart.
void MPGameManager::ChangeSpectateCamera() { deathCamId = (deathCamId + 1) % 3; }

engine::Transform* MPGameManager::GetSpawnPoint() {
  // The map's points are used only once play has begun. Before that, or when the spawner has none
  // to give, the choice falls to the waiting area, and null is returned if that is empty too.
  if (gameStarted && Spawner) {
    if (engine::Transform* p = Spawner->GetSpawnpoint()) return p;
  }
  if (waitSpawnPoints.empty()) return nullptr;
  const int i = engine::Random::Range(0, static_cast<int>(waitSpawnPoints.size()));
  return waitSpawnPoints[static_cast<size_t>(std::clamp(i, 0, static_cast<int>(waitSpawnPoints.size()) - 1))].get();
}

void MPGameManager::StartPrivateMatch() {
  if (playerManager) playerManager->StartMatchEverywhere();
}

void MPGameManager::MakeRoomPublic() {
  engine::RoomClient* client = gameObject()->engine().FindModule<engine::RoomClient>();
  engine::Room* room = client != nullptr ? client->currentRoom() : nullptr;
  if (room == nullptr || !client->isMasterClient()) return;
  room->SetVisible(true);
  room->SetOpen(true);
}

void MPGameManager::HandleDisconnection(engine::Transform* t) {
  const Loader* loader = Loader::Instance();
  if ((loader != nullptr && loader->IsLoading) || disconnectionCamera.empty() || t == nullptr) return;
  engine::Instantiate(disconnectionCamera, t->position(), t->rotation());
}

// Rebuilds the list of enemies and the layers of their bodies from the current avatars. The result
// is a snapshot, so it has to be run again after avatars or teams change.
void MPGameManager::RebuildOtherPlayers() {
  otherPlayers.clear();
  for (const engine::Ref<MPPlayerController>& a : avatars) {
    if (!a || a->IsMine()) continue;
    // Outside mode 2 everyone else is an enemy, and so they are in mode 2 while the local team is
    // still 0. With local team 1, an avatar of team 2 is an enemy and one of team 1 a mate.
    const bool enemy = gameMode != 2 || localTeam_Id == 0 || a->myteamId != localTeam_Id;
    if (enemy) otherPlayers.emplace_back(a->transform());
    if (engine::Transform* body = a->avatar.get()) {
      // Shots and effects test the enemy layer; mates stay on the default one.
      std::vector<engine::Transform*> stack{body};
      // A layer belongs to a single object, so the walk visits every descendant of the body;
      // setting the root alone would leave the limbs on their old layer.
      while (!stack.empty()) {
        engine::Transform* t = stack.back();
        stack.pop_back();
        t->gameObject()->SetLayer(enemy ? kEnemyLayer : 0);
        for (engine::Transform* c : t->children()) stack.push_back(c);
      }
    }
  }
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
  // Made finite and bounded before the cast, because converting NaN or an out-of-range float to
  // int is undefined. A value of 42.7 is shown as 42.
  const float s = std::isfinite(secondsLeft) ? std::clamp(secondsLeft, 0.0f, 3600.0f) : 0.0f;
  return "Waiting for players\n" + std::to_string(static_cast<int>(s) % 60);
}

std::string MPGameManager::CountdownText(float secondsSinceStart) {
  const float s = std::isfinite(secondsSinceStart) ? std::clamp(secondsSinceStart, 0.0f, 3600.0f) : 0.0f;
  // Whole seconds passed are taken from 5 and the result stops at 0: after 2.4 s the text shows 3,
  // after 7 s it shows 0.
  return "Starting in\n" + std::to_string(std::max(0, 5 - static_cast<int>(s)));
}

// Subtracts the time since the start stamp, in milliseconds, from the round's length: with a round
// of 300 s and a stamp 90000 ms old, 210 s are left. Moving the stamp later therefore lengthens
// the match. Without a player manager the full round is returned.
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
    // The wait ends at countdownTime, not at 0, because StartMatch runs a countdown of that length
    // afterwards; play thus begins about when waitTime runs out. The request is repeated on later
    // ticks for as long as waitingForPlayers stays set.
    if (IsMaster() && decTimer <= countdownTime) manager.StartMatchEverywhere();
    return;
  }
  if (MatchInProgress && !gameStarted) {
    const float since = static_cast<float>(engine::ServerTime::Diff(Now(), manager.matchStartTime)) / 1000.0f;
    if (MPUIManager* ui = Ui()) ui->SetStatus(CountdownText(since));
    if (MPAudioManager* audio = MPAudioManager::Instance()) audio->PlayBlip();
    return;
  }
  if (!gameStarted) return;
  decTimer = PlayTimeLeft();
  if (MPUIManager* ui = Ui()) ui->DisplayRoundTime(decTimer);
  // The flag lets the music start once, even when extra time brings the clock through the last
  // minute again.
  if (decTimer <= 60.0f && !musicStarted_) {
    musicStarted_ = true;
    if (MPAudioManager* audio = MPAudioManager::Instance()) audio->StartLastMinute();
  }
  if (decTimer < 1.0f) {
    // One pending fallback end, moved on by each time-out tick.
    CancelInvoke("ForceEndMatch");
    Invoke("ForceEndMatch", kForceEndDelay);
    // Only mode 2 knows a tie. At 12 to 12 the first time-out is extended; at 12 to 11, or in
    // another mode, the master ends the match. A tie while playingExtraTime is still set does
    // neither.
    const bool tie = gameMode == 2 && score_team_1 == score_team_2;
    const bool extra = !playingExtraTime && tie;
    if (extra) {
      // Set on every client that sees the tie, not just the master, because ForceEndMatch checks
      // it locally.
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
      // Only the other clients show the message here; the master's part is the GiveExtraTime call
      // above.
      if (MPUIManager* ui = Ui()) ui->ShowMessage("Time Extended!");
      CancelInvoke("ForceEndMatch");
    }
  }
  if (decTimer < roomClosingTime && IsMaster()) {
    if (PhotonManager* network = PhotonManager::Instance()) network->CloseRoom();
    // Puts the threshold far below any clock value the match reaches, so the room is closed from
    // here once and not on every later tick.
    roomClosingTime = -9999.0f;
  }
}

// Opens the countdown: CalculateRoundTime leaves its waiting branch as soon as the flags change,
// and StartGame follows after countdownTime. The clock is red during the countdown and StartGame
// sets it back.
void MPGameManager::StartMatch() {
  waitingForPlayers = false;
  MatchInProgress = true;
  Invoke("StartGame", countdownTime);
  MakeTimeRed();
  if (MPUIManager* ui = Ui(); ui != nullptr && ui->switchBtn) ui->switchBtn->SetActive(false);
  engine::Log::Info("Starting match");
}

void MPGameManager::SpawnDuringMatch() {
  // A buffered start may already have scheduled the countdown's end: play starts once.
  CancelInvoke("StartGame");
  // Both flags are set as StartMatch would set them, since the clock tests waitingForPlayers first
  // and would otherwise stay in the waiting branch.
  waitingForPlayers = false;
  MatchInProgress = true;
  StartGame();
}

void MPGameManager::StartGame() {
  // Can be reached both from the timer and from SpawnDuringMatch, so a second call must change
  // nothing.
  if (gameStarted || gameEnded) return;
  gameStarted = true;
  const float played = playerManager ? static_cast<float>(engine::ServerTime::Diff(Now(), playerManager->matchStartTime)) / 1000.0f : 0.0f;
  // Seconds until the last minute begins. In a 300 s round, a player entering 40 s in gets 200 and
  // the red is scheduled; one entering 250 s in gets -10 and sees red at once.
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
  // Comes after gameStarted is set, because GetSpawnPoint offers the map's points only from then
  // on.
  if (playerAvatar) playerAvatar->Respawn();
  if (MPUIManager* ui = Ui()) {
    if (ui->stats) ui->stats->SetActive(true);
    if (IsMaster() && ui->privateMatchSettings) ui->privateMatchSettings->SetActive(false);
  }
  if (airShipInterior) {
    engine::Destroy(airShipInterior.get());
    airShipInterior = engine::Ref<engine::GameObject>();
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

// Returns the local team's score first and the other team's second: at 7 to 9, a player of team 2
// gets 9 and 7. A player without a team gets two zeros.
std::array<int32_t, 2> MPGameManager::GetTeamsScore() const {
  if (localTeam_Id == 1) return {score_team_1, score_team_2};
  if (localTeam_Id == 2) return {score_team_2, score_team_1};
  return {0, 0};
}

void MPGameManager::CheckTDMWinner() {
  if (gameMode != 2) return;
  const PhotonManager* network = PhotonManager::Instance();
  // Without a network manager the limit falls back to 40. Reaching it ends the match at once,
  // whatever time is left.
  const int32_t limit = network != nullptr ? network->GetMapScoreLimit() : 40;
  if (score_team_1 >= limit || score_team_2 >= limit) EndMatch(false);
}

void MPGameManager::EndMatch(bool enemyLeft) {
  // Stands before the gameEnded test, so a repeated call on the master still closes the room.
  if (IsMaster()) {
    if (PhotonManager* network = PhotonManager::Instance()) network->CloseRoom();
  }
  if (gameEnded) return;
  MatchInProgress = false;
  // Set before the result is worked out; from here on the clock, StartGame and further EndMatch
  // calls return early.
  gameEnded = true;
  CancelInvoke("ForceEndMatch");
  const engine::RoomClient* client = gameObject()->engine().FindModule<engine::RoomClient>();
  if (gameMode == 2) {
    // An equal score counts as won for both teams.
    we_won = (score_team_1 > score_team_2 && localTeam_Id == 1) || (score_team_2 > score_team_1 && localTeam_Id == 2) ||
             score_team_1 == score_team_2;
    bool opponents = false;
    if (const engine::Room* room = client != nullptr ? client->currentRoom() : nullptr) {
      for (const engine::RoomPlayer* p : room->players()) {
        // Looks for anyone else on a different team. If nobody is found, or there is no room any
        // more, the local player wins regardless of the score.
        if (p != &client->localPlayer() && engine::RoomTeams::GetTeamOf(*p) != localTeam_Id) opponents = true;
      }
    }
    if (!opponents || enemyLeft) we_won = true;
  } else if (playerManager) {
    const std::vector<PlayerScore> ranked = playerManager->GetSortedPlayerScores();
    // The first entry of the ranking is taken as the best. With an empty ranking or no client the
    // result is a loss.
    we_won = !ranked.empty() && client != nullptr && ranked.front().actorNumber == client->localPlayer().actorNumber();
  }
  // Slow motion for the finish. The fixed step shrinks by the same factor as time, from 0.02 to
  // 0.005, so physics still runs 50 steps per real second. ShowResultandStuff restores both
  // values.
  engine::Time::SetTimeScale(0.25f);
  engine::Time::SetFixedDeltaTime(0.005f);
  if (MPAudioManager* audio = MPAudioManager::Instance()) audio->StopLooping();
  Invoke("ShowResultEffect", 0.15f);
  Invoke("ShowResultandStuff", 1.0f);
  engine::Log::Info(we_won ? "Match ended: won" : "Match ended: lost");
}

void MPGameManager::ShowResultEffect() {
  if (MPUIManager* ui = Ui()) ui->ShowMessage(we_won ? "Victory!" : "Defeat!");
  if (MPAudioManager* audio = MPAudioManager::Instance()) {
    if (we_won) {
      audio->PlayVictory();
    } else {
      audio->PlayDefeat();
    }
  }
}

void MPGameManager::ShowResultandStuff() {
  engine::Time::SetTimeScale(1.0f);
  engine::Time::SetFixedDeltaTime(0.02f);
  if (playerManager) {
    const std::vector<PlayerScore> scores = playerManager->GetSortedPlayerScores();
    // Stored before ShowTheWinner is called, which reads it; with no scores the earlier value is
    // kept.
    if (!scores.empty()) winner = scores.front().actorNumber;
    if (MPUIManager* ui = Ui()) ui->ShowMatchResult(scores);
  }
  ShowTheWinner();
  // A dance still running is cut short: its pending end is cancelled, so the dance camera has to
  // be switched off here.
  if (MPPlayerController* me = playerAvatar.get(); me != nullptr && me->IsInvoking("StopDancing")) {
    me->CancelInvoke("StopDancing");
    if (me->danceCam) me->danceCam->SetActive(false);
  }
}

void MPGameManager::ShowTheWinner() {
  if (playerAvatar) playerAvatar->gameObject()->SetActive(false);
  if (WinnerManager* scene = victoryScene.get()) {
    engine::Transform* t = scene->transform();
    scene->gameObject()->SetActive(true);
    // The victory scene is placed to suit maps 2 and 0; on any other map it keeps its own
    // position.
    if (selectedMapId == 2) t->SetPositionAndRotation({373.0f, 10.6f, 592.0f}, engine::Quaternion::Euler(0.0f, -14.6f, 0.0f));
    if (selectedMapId == 0) t->SetPositionAndRotation({1003.0f, 5.15f, -1.2f}, engine::Quaternion::Euler(0.0f, -20.0f, 0.0f));
    // Both levels of children are checked first, because the nested GetChild calls rely on them.
    if ((selectedMapId == 0 || selectedMapId == 2) && t->childCount() > 0 && t->GetChild(0)->childCount() > 0) {
      t->GetChild(0)->GetChild(0)->gameObject()->SetActive(false);
    }
    scene->ShowWinner(winner);
  }
  if (deathCam) deathCam->gameObject()->SetActive(false);
  const engine::RoomClient* client = gameObject()->engine().FindModule<engine::RoomClient>();
  const bool localWon = client != nullptr && client->localPlayer().actorNumber() == winner;
  // Runs after the avatar was switched off above, and only for a local player who did not win.
  if (!localWon && playerAvatar) ShowOwnBody(*playerAvatar);
}

void MPGameManager::ShowOwnBody(MPPlayerController& me) {
  // The local body stands where the avatar stood, in the pose it had.
  engine::Transform* body = me.avatar.get();
  if (body == nullptr) return;
  // Detached first, because the avatar's object is already inactive and a child of it would stay
  // hidden even when activated. Passing true keeps the body's place in the world.
  body->SetParent(nullptr, true);
  body->gameObject()->SetActive(true);
  if (me.avik) me.avik->SetEnabled(false);
  const MPWeapon* gun = shooter ? shooter->CurrentGun.get() : nullptr;
  if (engine::Animator* a = me.avatarAnim.get()) {
    a->SetBool("Crouch", me.IsCrouching);
    a->SetBool("Prone", me.IsProne);
    a->SetBool("HasRifle", gun != nullptr && gun->type == WeaponType::Rifle);
    a->SetBool("IsAiming", me.IsAiming);
  }
  // With no shooter the id is -1, which matches no index, so every gun is hidden. Otherwise the id
  // is the position in avatarGuns: id 2 shows only the third gun.
  const int32_t id = shooter ? shooter->currGunId : -1;
  for (size_t i = 0; i < me.avatarGuns.size(); ++i) {
    if (me.avatarGuns[i]) me.avatarGuns[i]->gameObject()->SetActive(static_cast<int32_t>(i) == id);
  }
}

const engine::MethodTable& MPGameManager::Methods() const {
  // Built on the first call and shared by all instances. The keys have to match the strings given
  // to Invoke, InvokeRepeating and CancelInvoke, so a renamed method needs both changed.
  static const engine::MethodTable table = engine::MethodTable::Of<MPGameManager>(
      "MPGameManager", {{"CalculateRoundTime", &MPGameManager::CalculateRoundTime},
                        {"StartGame", &MPGameManager::StartGame},
                        {"MakeTimeRed", &MPGameManager::MakeTimeRed},
                        {"ForceEndMatch", &MPGameManager::ForceEndMatch},
                        {"ResetExtraTimeFlag", &MPGameManager::ResetExtraTimeFlag},
                        {"ShowResultEffect", &MPGameManager::ShowResultEffect},
                        {"ShowResultandStuff", &MPGameManager::ShowResultandStuff},
                        {"ExplodeOldestGrenade", &MPGameManager::ExplodeOldestGrenade},
                        {"EnableLastFence", &MPGameManager::EnableLastFence},
                        {"TryStandUp", &MPGameManager::TryStandUp},
                        {"AllowRunMusic", &MPGameManager::AllowRunMusic},
                        {"JumpFromVehicle", &MPGameManager::JumpFromVehicle},
                        {"EnterOrExitCar", &MPGameManager::EnterOrExitCar},
                        {"EnterExitHeli", &MPGameManager::EnterExitHeli},
                        {"EnterExitPlane", &MPGameManager::EnterExitPlane},
                        {"SpawnOrderedCar", &MPGameManager::SpawnOrderedCar},
                        {"DestroyLastRigidBody", &MPGameManager::DestroyLastRigidBody}});
  return table;
}

}  // namespace game
