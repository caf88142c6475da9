#pragma once
// The match singleton: runs the match clock from the start times the master writes into
// the room, moves the match through waiting, countdown, play and end, and decides the
// result.

#include <array>
#include <cstdint>
#include <string>

#include "engine/core/component.h"
#include "engine/core/ref.h"

namespace game {

class PhotonPlayerManager;

class MPGameManager : public engine::Component {
 public:
  static MPGameManager* Instance();

  /// Team DeathMatch points of team 1 and team 2.
  int32_t score_team_1 = 0;
  int32_t score_team_2 = 0;

  /// Map id and mode read from the room.
  int32_t selectedMapId = 0;
  int32_t gameMode = 1;
  /// The local player's team (1, 2; 0 none yet).
  uint8_t localTeam_Id = 0;

  bool MatchInProgress = false;
  bool gameStarted = false;
  bool gameEnded = false;
  bool waitingForPlayers = true;
  bool noKillsYet = true;
  bool playingExtraTime = false;
  bool we_won = false;
  /// Seconds: match length (the map's on the first frame), waiting, countdown.
  float roundTime = 480.0f;
  float waitTime = 60.0f;
  float countdownTime = 6.0f;
  /// Remaining time below which the master closes the room; -9999 once done.
  float roomClosingTime = 120.0f;
  /// Seconds left of the current phase, as the last clock tick saw it.
  float decTimer = 0.0f;
  /// The local copy of the player manager.
  engine::Ref<PhotonPlayerManager> playerManager;

  void Awake() override;
  /// The match has arrived: the loader's load is over; the clock starts.
  void Start() override;
  void OnDestroy() override;

  /// The clock, every second.
  void CalculateRoundTime();
  void StartMatch();
  /// A client joining a running match: straight into play.
  void SpawnDuringMatch();
  void StartGame();
  void EndMatch(bool enemyLeft);
  /// Team DeathMatch: a team at the map's score limit ends the match.
  void CheckTDMWinner();
  /// [own team's score, other team's score]; zeros without a team.
  std::array<int32_t, 2> GetTeamsScore() const;
  /// Seconds of play left now, from the local start stamp.
  float PlayTimeLeft() const;

  /// Status-line text of the clock's phases.
  static std::string WaitingText(float secondsLeft);
  static std::string CountdownText(float secondsSinceStart);

  const engine::MethodTable& Methods() const override;

 private:
  void MakeTimeRed();
  void ForceEndMatch();
  void ResetExtraTimeFlag();
  void ShowResultEffect();
  void ShowResultandStuff();
  int32_t Now() const;
  bool IsMaster() const;
  bool musicStarted_ = false;
};

}  // namespace game
