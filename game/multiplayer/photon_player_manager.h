#pragma once
// The per-player network object of a match, one per client, created by that client.
// Only the copy owned by this client acts on room events: it writes and reads the start
// times, starts and ends the match everywhere, keeps the scoreboard and ranks players.

#include <cstdint>
#include <span>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/core/ref.h"
#include "engine/net/net_behaviour.h"
#include "engine/net/room_callbacks.h"
#include "game/multiplayer/player_score.h"

namespace engine {
class Room;
class RoomClient;
class RoomPlayer;
}  // namespace engine

namespace game {

class PhotonPlayerManager : public engine::NetBehaviour, public engine::RoomCallbacks {
 public:
  /// Service stamps (ms, wrapping) of the waiting phase's and the match's start.
  int32_t roomStartTime = 0;
  int32_t matchStartTime = 0;
  bool hasMatchStartTime = false;
  /// The avatar this copy's owner created with it.
  engine::Ref<engine::GameObject> playerAvatar;

  void Awake() override;
  void Start() override;
  void OnDestroy() override;

  /// This client owns this copy.
  bool IsLocal() const;

  /// Master: starts the countdown everywhere with two players or more, else restarts
  /// the waiting phase.
  void StartMatchEverywhere();
  /// Master: ends the match everywhere.
  void EndMatchEveryWhere();
  /// Master: 30 s more, written to the room.
  void GiveExtraTime();
  /// Master: the team for a joining player (1 or 2), counted on this client.
  uint8_t TeamToSelect(bool select_for_local);
  /// What a team choice with two players or more weighs.
  struct TeamCounts {
    /// Each side's size limit: the capacity halved.
    int half = 0;
    /// The counts compared (the add-on's or this client's) and the add-on's own.
    int t1 = 0, t2 = 0, addOn1 = 0, addOn2 = 0;
    int32_t score1 = 0, score2 = 0;
    /// A uniform draw in [0, 100) for a full tie.
    int roll = 0;
  };
  /// The smaller side, else the side behind, else the draw, within the size limits.
  static uint8_t ChooseTeam(const TeamCounts& counts);
  /// Orders the players and updates the scoreboard; a Free for All ends at 70 kills.
  void DisplayRanking();
  /// The players ordered by kills, then fewer deaths, then room order.
  std::vector<PlayerScore> GetSortedPlayerScores();
  /// The same order over rows already read (position is filled in).
  static std::vector<PlayerScore> SortScores(std::vector<PlayerScore> rows);
  /// A player's integer property, 0 when missing.
  static int32_t GetValueFromPlayer(const engine::RoomPlayer& player, const char* key);
  void Debuggg();

  // Remote calls, each through the receipt gate first.
  void StartMatch(const engine::RpcInfo& info);
  void EndMatch(const engine::RpcInfo& info);
  void EndMatchOnLeft(const engine::RpcInfo& info);
  void VerifyStartMatch();

  void OnRoomPropertiesUpdate(const engine::WireTable& changed) override;
  void OnPlayerEnteredRoom(engine::RoomPlayer& player) override;
  void OnPlayerLeftRoom(engine::RoomPlayer& player) override;
  void OnPlayerPropertiesUpdate(engine::RoomPlayer& player, const engine::WireTable& changed) override;

  const engine::RpcTable& Rpcs() const override;
  const engine::MethodTable& Methods() const override;

  static constexpr int32_t kExtraTimeMs = 30000;
  static constexpr int32_t kFreeForAllKillLimit = 70;

 private:
  engine::RoomClient* Client() const;
  engine::Room* CurrentRoom() const;
  bool IsMaster() const;
  void CloseRoomIfOpen();
  bool registered_ = false;
};

}  // namespace game
