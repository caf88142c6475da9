/*
 * Runs the shared life of an online match: each client holds one copy of this component per
 * player, and the copy it owns does the driving. The master client writes the waiting and match
 * start stamps into the room properties and sends the start and end calls; the other clients
 * follow through the property callback and the RPC handlers. A named timer on the owned copy asks
 * the master to start when nothing else has. Player property changes feed the scoreboard and the
 * free-for-all kill limit, and team choice is worked out from member counts, scores and a random
 * roll.
 */
#include "game/multiplayer/photon_player_manager.h"

#include <algorithm>

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/net/network_view.h"
#include "engine/net/room.h"
#include "engine/net/room_client.h"
#include "engine/net/room_player.h"
#include "engine/net/room_teams.h"
#include "engine/net/server_time.h"
#include "game/multiplayer/match_protocol.h"
#include "game/multiplayer/mp_audio_manager.h"
#include "game/multiplayer/mp_game_manager.h"
#include "game/multiplayer/mp_player_controller.h"
#include "game/multiplayer/mp_ui_manager.h"
#include "game/multiplayer/photon_manager.h"

namespace game {

namespace {
// Delay from Start to the first check that the match is running; a room that fills earlier starts
// without waiting for it.
constexpr float kVerifyFirst = 70.0f;
// Shorter delay for the check after a start was sent: if the match flags are still unset by then,
// the start is sent again.
constexpr float kVerifyAfterStart = 7.0f;

// Builds a table holding just the one key, so a property update names nothing but the stamp that
// changed.
engine::WireTable OneInt(const char* key, int32_t value) {
  engine::WireTable t;
  t.Set(key, engine::WireValue::OfInt(value));
  return t;
}
}  // namespace

// Looked up on each call instead of cached, and may be null; the helpers below turn that into no
// room, not master.
engine::RoomClient* PhotonPlayerManager::Client() const {
  return gameObject()->engine().FindModule<engine::RoomClient>();
}

engine::Room* PhotonPlayerManager::CurrentRoom() const {
  engine::RoomClient* client = Client();
  return client != nullptr ? client->currentRoom() : nullptr;
}

bool PhotonPlayerManager::IsMaster() const {
  const engine::RoomClient* client = Client();
  return client != nullptr && client->isMasterClient();
}

// True on the copy this client owns. The room callbacks reach the remote copies too, so this test
// keeps their work from running once per player.
bool PhotonPlayerManager::IsLocal() const {
  const engine::NetworkView* v = view();
  return v != nullptr && v->isMine();
}

void PhotonPlayerManager::Awake() {
  engine::RoomClient* client = Client();
  if (client == nullptr) return;
  client->AddCallbackTarget(this);
  // Remembers that registration happened, so OnDestroy removes only a target that was really
  // added.
  registered_ = true;
  // The owner's copy brings its avatar with it.
  if (IsLocal()) {
    playerAvatar = engine::Ref<engine::GameObject>(
        client->Instantiate(MatchProtocol::kAvatar, engine::Vector3::zero(), engine::Quaternion::identity()));
  }
}

void PhotonPlayerManager::OnDestroy() {
  if (!registered_) return;
  if (engine::RoomClient* client = Client()) client->RemoveCallbackTarget(this);
}

void PhotonPlayerManager::Start() {
  engine::Room* room = CurrentRoom();
  // A room here also proves that the client exists, which is why the later Client() calls in this
  // method go unchecked.
  if (room == nullptr) return;
  // Any copy follows the start stamps; only the local one drives the match.
  if (auto t = MatchProtocol::ReadInt(room->customProperties(), MatchProtocol::kRoomStartTimeKey)) roomStartTime = *t;
  if (!IsLocal()) return;
  MPGameManager* match = MPGameManager::Instance();
  // Publishes the owned copy: StartMatch uses this reference to reach the local timer when the
  // call arrives on another player's copy.
  if (match != nullptr) match->playerManager = engine::Ref<PhotonPlayerManager>(this);
  MPUIManager* ui = MPUIManager::Instance();
  const int32_t me = Client()->localPlayer().actorNumber();
  if (IsMaster()) {
    // Replaces any stamp read above: the master's own start opens the waiting phase and is
    // published for the others.
    roomStartTime = Client()->ServerTimestamp();
    room->SetCustomProperties(OneInt(MatchProtocol::kRoomStartTimeKey, roomStartTime));
    if (ui != nullptr) ui->AddPlayerRow(Client()->localPlayer().nickName(), 0, me);
  } else if (ui != nullptr) {
    // A client that is not master lists everyone already in the room, itself included, with their
    // current kills. Later arrivals are added by OnPlayerEnteredRoom.
    for (const engine::RoomPlayer* p : room->players()) {
      ui->AddPlayerRow(p->nickName(), GetValueFromPlayer(*p, MatchProtocol::kKillsKey), p->actorNumber());
    }
  }
  // Must follow the rows above, since the own row has to exist before it can be marked.
  if (ui != nullptr) ui->MarkOwnRow(me);
  // A match stamp already in the room means this client came in late, so it spawns into the
  // running match.
  if (auto t = MatchProtocol::ReadInt(room->customProperties(), MatchProtocol::kMatchStartTimeKey)) {
    matchStartTime = *t;
    hasMatchStartTime = true;
    if (match != nullptr) match->SpawnDuringMatch();
  }
  // Scheduled on every client, not just the master; VerifyStartMatch tests the role when it fires,
  // so a client that became master meanwhile can still start the match.
  Invoke("VerifyStartMatch", kVerifyFirst);
}

void PhotonPlayerManager::StartMatchEverywhere() {
  engine::Room* room = CurrentRoom();
  engine::NetworkView* v = view();
  if (room == nullptr || v == nullptr || !IsMaster()) return;
  const int32_t now = Client()->ServerTimestamp();
  // A match needs two players. With two or more, one timestamp serves both the local field and the
  // room property, so the master and the others count from the same moment.
  if (room->playerCount() >= 2) {
    matchStartTime = now;
    hasMatchStartTime = true;
    room->SetCustomProperties(OneInt(MatchProtocol::kMatchStartTimeKey, now));
    // Buffered, so players who join after the call was sent receive it as well.
    MatchProtocol::Send(*v, "StartMatch", engine::RpcTarget::AllBuffered);
    // Drops the pending check before scheduling the next one, so two timers never run side by
    // side.
    CancelInvoke("VerifyStartMatch");
    Invoke("VerifyStartMatch", kVerifyAfterStart);
  } else {
    // Alone: the waiting phase starts over on every client.
    roomStartTime = now;
    room->SetCustomProperties(OneInt(MatchProtocol::kRoomStartTimeKey, now));
  }
}

void PhotonPlayerManager::EndMatchEveryWhere() {
  engine::NetworkView* v = view();
  if (v != nullptr && IsMaster()) MatchProtocol::Send(*v, "EndMatch", engine::RpcTarget::All);
}

// Extends the match by moving its start stamp later rather than storing a longer duration. Add is
// used because server timestamps are integers that can wrap around.
void PhotonPlayerManager::GiveExtraTime() {
  engine::Room* room = CurrentRoom();
  if (room == nullptr || !IsMaster()) return;
  matchStartTime = engine::ServerTime::Add(matchStartTime, kExtraTimeMs);
  // The local field already holds the new value, so when this update comes back to the master the
  // difference is 0 and the message below is not shown twice.
  room->SetCustomProperties(OneInt(MatchProtocol::kMatchStartTimeKey, matchStartTime));
  if (MPUIManager* ui = MPUIManager::Instance()) ui->ShowMessage("Time Extended!");
}

void PhotonPlayerManager::VerifyStartMatch() {
  const MPGameManager* match = MPGameManager::Instance();
  if (!IsMaster() || match == nullptr) return;
  // Any of the three flags is enough to stop: a match that is running, has started or is over must
  // not be started again.
  if (match->MatchInProgress || match->gameStarted || match->gameEnded) {
    engine::Log::Info("Match has already started");
    return;
  }
  StartMatchEverywhere();
}

// Called from the end handlers on each client, but only the master closes the room, and only if it
// is still open.
void PhotonPlayerManager::CloseRoomIfOpen() {
  engine::Room* room = CurrentRoom();
  if (room != nullptr && room->isOpen() && IsMaster()) room->SetOpen(false);
}

void PhotonPlayerManager::StartMatch(const engine::RpcInfo& info) {
  if (!MatchProtocol::Admit("StartMatch", info)) return;
  MPGameManager* match = MPGameManager::Instance();
  // Makes a repeated start harmless, for example the buffered call followed by a resend from the
  // timer.
  if (match == nullptr || match->MatchInProgress || match->gameStarted || match->gameEnded) return;
  match->StartMatch();
  // The call runs on the sender's copy, while the timer to stop belongs to the copy owned here, so
  // it goes through the manager's reference.
  if (match->playerManager) match->playerManager->CancelInvoke("VerifyStartMatch");
}

void PhotonPlayerManager::EndMatch(const engine::RpcInfo& info) {
  if (!MatchProtocol::Admit("EndMatch", info)) return;
  CloseRoomIfOpen();
  if (MPGameManager* match = MPGameManager::Instance()) match->EndMatch(false);
}

void PhotonPlayerManager::EndMatchOnLeft(const engine::RpcInfo& info) {
  if (!MatchProtocol::Admit("EndMatchOnLeft", info)) return;
  CloseRoomIfOpen();
  if (MPGameManager* match = MPGameManager::Instance()) {
    // Sent only when all remaining players are on the sender's team, so each receiver counts as a
    // winner. The flag is set before EndMatch so that it is in place when the match ends.
    match->we_won = true;
    match->EndMatch(true);
  }
}

void PhotonPlayerManager::OnRoomPropertiesUpdate(const engine::WireTable& changed) {
  if (auto t = MatchProtocol::ReadInt(changed, MatchProtocol::kRoomStartTimeKey)) roomStartTime = *t;
  if (auto t = MatchProtocol::ReadInt(changed, MatchProtocol::kMatchStartTimeKey)) {
    // Compared before the field is overwritten. A stamp going from 100000 to 130000 differs by
    // 30000 and counts as moved; the first stamp ever received does not, because no earlier one is
    // held.
    const bool moved = hasMatchStartTime && engine::ServerTime::Diff(*t, matchStartTime) > 0;
    matchStartTime = *t;
    hasMatchStartTime = true;
    MPGameManager* match = MPGameManager::Instance();
    // Remote copies stop after storing the stamps, so the timer and the message are handled once
    // per client.
    if (IsLocal() && match != nullptr) {
      // A moved start (extra time) cancels this client's pending fallback end, and says
      // so here too, whichever side of the time-out this client's clock was on.
      match->CancelInvoke("ForceEndMatch");
      if (moved && match->gameStarted && !match->gameEnded) {
        if (MPUIManager* ui = MPUIManager::Instance()) ui->ShowMessage("Time Extended!");
      }
    }
  }
}

// With four players a client holds four registered copies; only the owned one reacts, giving one
// notification, one row and one sound.
void PhotonPlayerManager::OnPlayerEnteredRoom(engine::RoomPlayer& player) {
  if (!IsLocal()) return;
  if (MPUIManager* ui = MPUIManager::Instance()) {
    ui->ShowNotification(MatchProtocol::SafePeerText(player.nickName()) + " has joined the game.");
    ui->AddPlayerRow(player.nickName(), 0, player.actorNumber());
  }
  if (MPAudioManager* audio = MPAudioManager::Instance()) audio->PlayJoin();
  const engine::Room* room = CurrentRoom();
  const MPGameManager* match = MPGameManager::Instance();
  if (match != nullptr && match->playerAvatar) match->playerAvatar->InitializeGunToPlayer(player);
  const PhotonManager* network = PhotonManager::Instance();
  if (room == nullptr || match == nullptr || network == nullptr || !IsMaster()) return;
  // A full room starts at once instead of waiting for the timer. The master alone decides this,
  // and not while a match is running or over.
  if (!match->MatchInProgress && !match->gameEnded && room->playerCount() == network->GetMaxPlayerInMap()) {
    StartMatchEverywhere();
  }
}

void PhotonPlayerManager::OnPlayerLeftRoom(engine::RoomPlayer& player) {
  if (!IsLocal()) return;
  if (MPUIManager* ui = MPUIManager::Instance()) {
    ui->ShowNotification(MatchProtocol::SafePeerText(player.nickName()) + " has left the game.");
    ui->RemovePlayerRow(player.actorNumber());
  }
  if (MPAudioManager* audio = MPAudioManager::Instance()) audio->PlayLeave();
  MPGameManager* match = MPGameManager::Instance();
  const engine::Room* room = CurrentRoom();
  engine::NetworkView* v = view();
  if (match == nullptr || room == nullptr || v == nullptr) return;
  // Only the master judges a forfeit, and only in a running team match (mode 2).
  if (!match->gameStarted || !IsMaster() || match->gameEnded || match->gameMode != 2) return;
  bool enemyLeft = true;
  for (const engine::RoomPlayer* p : room->players()) {
    // Skips the leaver, who may still be listed, and the local player, whose team is the one
    // compared against.
    if (p->actorNumber() == player.actorNumber() || p == &Client()->localPlayer()) continue;
    // One remaining player on another team keeps the match going. If the local team is 1 and the
    // others are 1 and 1, the enemy has left; with 1 and 2 it has not. With nobody else remaining
    // it also counts as left.
    if (engine::RoomTeams::GetTeamOf(*p) != match->localTeam_Id) enemyLeft = false;
  }
  if (enemyLeft) {
    match->we_won = true;
    MatchProtocol::Send(*v, "EndMatchOnLeft", engine::RpcTarget::All);
    if (MPUIManager* ui = MPUIManager::Instance()) ui->ShowMessage("Enemy chickened out lol");
    engine::Log::Info("Enemy chickened out lol");
  } else {
    engine::Log::Info("Enemy is fighting");
  }
}

// Ignores which player and which key changed and rebuilds the whole ranking from the current
// properties.
void PhotonPlayerManager::OnPlayerPropertiesUpdate(engine::RoomPlayer&, const engine::WireTable&) {
  if (IsLocal()) DisplayRanking();
}

// A missing property reads as 0, so a player who has not scored yet ranks like one with zero
// kills.
int32_t PhotonPlayerManager::GetValueFromPlayer(const engine::RoomPlayer& player, const char* key) {
  return MatchProtocol::ReadInt(player.customProperties(), key).value_or(0);
}

// More kills first, then fewer deaths. Kills/deaths of 5/3, 7/4 and 5/1 become 7/4, 5/1, 5/3 with
// positions 1, 2, 3. Full ties keep their incoming order but still get different positions.
std::vector<PlayerScore> PhotonPlayerManager::SortScores(std::vector<PlayerScore> rows) {
  std::stable_sort(rows.begin(), rows.end(), [](const PlayerScore& a, const PlayerScore& b) {
    if (a.kills != b.kills) return a.kills > b.kills;
    return a.deaths < b.deaths;
  });
  for (size_t i = 0; i < rows.size(); ++i) rows[i].position = static_cast<int32_t>(i + 1);
  return rows;
}

std::vector<PlayerScore> PhotonPlayerManager::GetSortedPlayerScores() {
  std::vector<PlayerScore> rows;
  const engine::Room* room = CurrentRoom();
  if (room == nullptr) return rows;
  const MPGameManager* match = MPGameManager::Instance();
  const bool teams = match != nullptr && match->gameMode == 2;
  for (const engine::RoomPlayer* p : room->players()) {
    PlayerScore row;
    row.actorNumber = p->actorNumber();
    row.nickName = p->nickName();
    row.kills = GetValueFromPlayer(*p, MatchProtocol::kKillsKey);
    row.deaths = GetValueFromPlayer(*p, MatchProtocol::kDeathsKey);
    // Outside team mode the team is fixed at 0, whatever the team module holds.
    row.team = teams ? engine::RoomTeams::GetTeamOf(*p) : 0;
    rows.push_back(std::move(row));
  }
  return SortScores(std::move(rows));
}

void PhotonPlayerManager::DisplayRanking() {
  const engine::Room* room = CurrentRoom();
  MPGameManager* match = MPGameManager::Instance();
  if (room == nullptr || match == nullptr) return;
  const std::vector<engine::RoomPlayer*> players = room->players();
  std::vector<const engine::RoomPlayer*> ranked(players.begin(), players.end());
  // Ranks by kills alone; the stable sort keeps equal players in room order, so their rows do not
  // swap needlessly on each update.
  std::stable_sort(ranked.begin(), ranked.end(), [](const engine::RoomPlayer* a, const engine::RoomPlayer* b) {
    return GetValueFromPlayer(*a, MatchProtocol::kKillsKey) > GetValueFromPlayer(*b, MatchProtocol::kKillsKey);
  });
  if (MPUIManager* ui = MPUIManager::Instance()) {
    for (size_t i = 0; i < ranked.size(); ++i) {
      const engine::RoomPlayer& p = *ranked[i];
      // The rank passed here counts from 0, unlike PlayerScore::position, which counts from 1.
      ui->UpdateScoreboard(p.nickName(), GetValueFromPlayer(p, MatchProtocol::kKillsKey), static_cast<int32_t>(i),
                           p.actorNumber(), GetValueFromPlayer(p, MatchProtocol::kKillStreakKey));
    }
  }
  // The kill limit applies to free for all (mode 1) only. Each client reaches the end from the
  // shared properties itself, without an RPC.
  if (match->gameMode != 1) return;
  for (const engine::RoomPlayer* p : ranked) {
    if (GetValueFromPlayer(*p, MatchProtocol::kKillsKey) >= kFreeForAllKillLimit) {
      match->EndMatch(false);
      return;
    }
  }
}

// Picks a team and also counts the pick in the match's own counters, so calling it twice reserves
// two places. The early return of 1 for a missing object counts nothing.
uint8_t PhotonPlayerManager::TeamToSelect(bool select_for_local) {
  MPGameManager* match = MPGameManager::Instance();
  engine::RoomTeams* teams = gameObject()->engine().FindModule<engine::RoomTeams>();
  const engine::Room* room = CurrentRoom();
  const PhotonManager* network = PhotonManager::Instance();
  if (match == nullptr || teams == nullptr || room == nullptr) return 1;
  // Refreshes the team module first, because the member counts read below depend on it.
  teams->My_UpdateTeams();
  // Places per team, rounded down: a limit of 10 gives 5, a limit of 7 gives 3.
  const int half = (network != nullptr ? network->GetMaxPlayerInMap() : 0) >> 1;
  engine::Log::Info("max players team: " + std::to_string(half));
  auto answer = [match](uint8_t team) {
    (team == 1 ? match->team_1_player_count : match->team_2_player_count) += 1;
    return team;
  };
  if (room->playerCount() < 2) {
    engine::Log::Info(" less than 2");
    return answer(1);
  }
  engine::Log::Info(" more than 2");
  TeamCounts counts;
  counts.half = half;
  counts.addOn1 = teams->GetTeamMembersCount(1);
  counts.addOn2 = teams->GetTeamMembersCount(2);
  // For the local player the balance uses the team module's members; otherwise it uses the match's
  // running counters, which include picks made through this method. The addOn counts come from the
  // module in both cases.
  counts.t1 = select_for_local ? counts.addOn1 : match->team_1_player_count;
  counts.t2 = select_for_local ? counts.addOn2 : match->team_2_player_count;
  counts.score1 = match->score_team_1;
  counts.score2 = match->score_team_2;
  counts.roll = engine::Random::Range(0, 100);
  return answer(ChooseTeam(counts));
}

// Decides from its argument alone, the roll included, so equal input gives an equal team. The
// preference goes to the smaller team, then the lower score, then the roll; the capacity checks
// afterwards can overrule it.
uint8_t PhotonPlayerManager::ChooseTeam(const TeamCounts& c) {
  engine::Log::Info("team1 players: " + std::to_string(c.t1) + " team2 players: " + std::to_string(c.t2));
  uint8_t preferred = 1;
  if (c.t1 > c.t2) {
    engine::Log::Info("team 1 has more players");
    preferred = 2;
  } else if (c.t2 > c.t1) {
    engine::Log::Info("team 2 has more players");
    preferred = 1;
  } else {
    engine::Log::Info("players are equal");
    engine::Log::Info("team 1 score: " + std::to_string(c.score1));
    engine::Log::Info("team 2 score: " + std::to_string(c.score2));
    // The trailing team gets the player: with 2 against 2 and scores of 10 and 20, team 1 is
    // preferred.
    if (c.score1 > c.score2) {
      engine::Log::Info("team 1 score greater: ");
      preferred = 2;
    } else if (c.score2 > c.score1) {
      engine::Log::Info("team 2 score greater: ");
      preferred = 1;
    } else {
      engine::Log::Info("team scores are equal");
      preferred = c.roll < 50 ? 1 : 2;
    }
  }
  // Capacity is tested in this order, team 1 first. With half 5, t1 3 and t2 2 the preference for
  // team 2 stands, but if addOn2 is 5 the answer becomes 1.
  if (c.t1 >= c.half || c.addOn1 >= c.half) return 2;
  if (c.t2 >= c.half) return 1;
  if (preferred == 1) return 1;
  if (c.addOn2 >= c.half) return 1;
  return 2;
}

void PhotonPlayerManager::Debuggg() {
  if (const engine::RoomClient* client = Client()) {
    engine::Log::Info("Time : " + std::to_string(client->ServerTimeSeconds()));
    engine::Log::Info("Time Stamp : " + std::to_string(client->ServerTimestamp()));
  }
}

const engine::RpcTable& PhotonPlayerManager::Rpcs() const {
  // Built once on the first call and shared by all copies. The names must match the strings passed
  // to Send, or the call finds no handler.
  static const engine::RpcTable table = engine::RpcTable::Of<PhotonPlayerManager>(
      "PhotonPlayerManager", {{"StartMatch", &PhotonPlayerManager::StartMatch},
                              {"EndMatch", &PhotonPlayerManager::EndMatch},
                              {"EndMatchOnLeft", &PhotonPlayerManager::EndMatchOnLeft}});
  return table;
}

const engine::MethodTable& PhotonPlayerManager::Methods() const {
  // Lets Invoke find the timer method by name; the string must stay equal to the one used in
  // Invoke and CancelInvoke.
  static const engine::MethodTable table = engine::MethodTable::Of<PhotonPlayerManager>(
      "PhotonPlayerManager", {{"VerifyStartMatch", &PhotonPlayerManager::VerifyStartMatch}});
  return table;
}

}  // namespace game
