// The match's life on the booted games: waiting alone, the start by the master, a full
// room, late joiners, time-out in both modes with ties and extra time, the master
// leaving, forged master calls, and the clock's texts and ranking rules.

#include <gtest/gtest.h>

#include <climits>
#include <initializer_list>
#include <string>
#include <vector>

#include "engine/core/core.h"
#include "engine/net/network_view.h"
#include "engine/net/room.h"
#include "engine/net/room_teams.h"
#include "engine/net/server_time.h"
#include "game/multiplayer/match_protocol.h"
#include "game/multiplayer/mp_game_manager.h"
#include "game/multiplayer/mp_player_controller.h"
#include "game/multiplayer/mp_ui_manager.h"
#include "game/multiplayer/photon_player_manager.h"
#include "match_helpers.h"
#include "match_rig.h"

namespace game::testing {
namespace {

// The lookup runs inside With because Instance() answers for the engine that is current. The text
// is copied out, so it can be compared after the scope has closed.
std::string Status(MatchRig& rig, size_t i) {
  std::string text;
  rig.With(i, [&] { text = MPUIManager::Instance()->matchStatusTxt->text(); });
  return text;
}
std::string Clock(MatchRig& rig, size_t i) {
  std::string text;
  rig.With(i, [&] { text = MPUIManager::Instance()->timerTxt->text(); });
  return text;
}
// Counts matching lines, not matches: a line that holds the part twice still adds one.
int CountLogged(MatchRig::Game& g, const std::string& part) {
  int n = 0;
  for (const engine::LogLine& line : g.harness->logLines()) n += line.text.find(part) != std::string::npos ? 1 : 0;
  return n;
}
// The clocks of these games run out within `seconds` from now.
void TimeOutIn(MatchRig& rig, std::initializer_list<size_t> games, float seconds) {
  for (size_t i : games) {
    MPGameManager& m = Match(rig, i);
    // roundTime less the time left is the time already played, so the new round length is that
    // plus `seconds`. With a round of 600 s and 590 s left, asking for 3 gives 13. The start stamp
    // stays untouched, which lets the tests compare it later. roundTime belongs to one game, so
    // each game meant to run out has to be listed.
    m.roundTime = m.roundTime - m.PlayTimeLeft() + seconds;
  }
}

TEST(MatchFlow, AloneTheWaitingRestartsAndNeverStarts) {
  MatchRig rig(1);
  ASSERT_TRUE(IntoMatch(rig, 1, 1));
  const int32_t first = Match(rig, 0).playerManager->roomStartTime;
  rig.Pump(5 * kRoundsPerSecond);
  // rfind with position 0 is a prefix test; the seconds after the line break vary.
  EXPECT_EQ(Status(rig, 0).rfind("Waiting for players\n", 0), 0u) << Status(rig, 0);
  rig.Pump(60 * kRoundsPerSecond);
  const MPGameManager& m = Match(rig, 0);
  EXPECT_NE(m.playerManager->roomStartTime, first);  // restarted from the full wait
  EXPECT_TRUE(m.waitingForPlayers);
  EXPECT_FALSE(m.MatchInProgress);
  EXPECT_GT(m.decTimer, m.countdownTime);
}

TEST(MatchFlow, SecondPlayerStartsTheCountdownThenPlayEverywhere) {
  MatchRig rig(2);
  // No capacity is given, so two players do not fill the room by the test's doing and the start
  // comes from the waiting time.
  ASSERT_TRUE(IntoMatch(rig, 2, 1));
  ASSERT_TRUE(rig.PumpUntil([&] { return Match(rig, 1).MatchInProgress; }, 70 * kRoundsPerSecond));
  // MatchInProgress is set when the countdown begins and gameStarted only when play does, so
  // between the two the first is true and the second false.
  EXPECT_FALSE(Match(rig, 1).gameStarted);
  rig.Pump(2 * kRoundsPerSecond);
  EXPECT_EQ(Status(rig, 1).rfind("Starting in\n", 0), 0u) << Status(rig, 1);
  ASSERT_TRUE(rig.PumpUntil([&] { return Playing(rig, 0) && Playing(rig, 1); }, 8 * kRoundsPerSecond));
  // Both games reckon their clocks from this stamp, so it has to be equal and not merely close.
  EXPECT_EQ(Match(rig, 0).playerManager->matchStartTime, Match(rig, 1).playerManager->matchStartTime);
}

TEST(MatchFlow, AFullRoomStartsAtOnce) {
  MatchRig rig(2);
  // The capacity of 2 equals the number of games, so the second join fills the room. The limit of
  // 2 s below is far under the 70 s that the test of an unfilled room allows.
  ASSERT_TRUE(IntoMatch(rig, 2, 1, 2));
  ASSERT_TRUE(rig.PumpUntil([&] { return Match(rig, 0).MatchInProgress && Match(rig, 1).MatchInProgress; },
                            2 * kRoundsPerSecond));
}

TEST(MatchFlow, ALateJoinerPlaysAtOnceAndIsSpawnedOnce) {
  MatchRig rig(3);
  // IntoMatch would bring all three into the room together. Here the third game only connects, and
  // joins once the other two are playing.
  for (size_t i = 0; i < 3; ++i) ASSERT_TRUE(rig.Connect(i));
  for (size_t i = 0; i < 2; ++i) {
    rig.QuickMatch(i, 0, 1);
    ASSERT_TRUE(rig.PumpUntil([&] { return rig.InMatch(i, static_cast<int>(i + 1)) && Ready(rig, i); }));
  }
  // Game 0 joined first and is the master, so its call is accepted and the waiting time is
  // skipped.
  rig.With(0, [&] { Match(rig, 0).playerManager->StartMatchEverywhere(); });
  ASSERT_TRUE(rig.PumpUntil([&] { return Playing(rig, 0) && Playing(rig, 1); }, 10 * kRoundsPerSecond));
  rig.QuickMatch(2, 0, 1);
  ASSERT_TRUE(rig.PumpUntil([&] { return rig.InMatch(2, 3) && Ready(rig, 2); }));
  // Checked without another pump: the joiner must already be playing when its player manager is
  // there, with no countdown of its own.
  EXPECT_TRUE(Playing(rig, 2));
  EXPECT_FALSE(Match(rig, 2).waitingForPlayers);
  rig.Pump(10 * kRoundsPerSecond);  // past the buffered start's countdown
  // Both the late join and the buffered start could spawn the avatar, so the count must be exactly
  // one, not at least one.
  EXPECT_EQ(CountLogged(rig[2], "Spawned into the match"), 1);
}

TEST(MatchFlow, FreeForAllTimeOutEndsEverywhereAndTheClockStops) {
  MatchRig rig(2);
  ASSERT_TRUE(IntoMatch(rig, 2, 1, 2));
  ASSERT_TRUE(rig.PumpUntil([&] { return Playing(rig, 0) && Playing(rig, 1); }, 10 * kRoundsPerSecond));
  TimeOutIn(rig, {0, 1}, 3.0f);
  ASSERT_TRUE(rig.PumpUntil([&] { return Match(rig, 0).gameEnded && Match(rig, 1).gameEnded; }, 6 * kRoundsPerSecond));
  EXPECT_EQ(Clock(rig, 0), "0:00");
  // A refused call is logged with this word, so none in the master's log means that the ordinary
  // end did not rest on calls it had to drop.
  EXPECT_EQ(CountLogged(rig[0], "Dropped"), 0);
}

// Extra time moves the start stamp 30 s later and leaves the round length alone. From 3 s left, 5
// s of pumping leaves about 28, and 31 s more run past zero again, so the stamp then stands 60 s
// after the first one.
TEST(MatchFlow, TeamTieGetsExtraTimeTwiceThenALeadEndsIt) {
  MatchRig rig(2);
  ASSERT_TRUE(IntoMatch(rig, 2, 2, 2));
  ASSERT_TRUE(rig.PumpUntil([&] { return Playing(rig, 0) && Playing(rig, 1); }, 10 * kRoundsPerSecond));
  const int32_t start = Match(rig, 0).playerManager->matchStartTime;
  TimeOutIn(rig, {0, 1}, 3.0f);
  rig.Pump(5 * kRoundsPerSecond);
  EXPECT_EQ(Match(rig, 1).playerManager->matchStartTime, engine::ServerTime::Add(start, 30000));
  EXPECT_TRUE(rig[1].Logged("Message: Time Extended!"));
  rig.Pump(31 * kRoundsPerSecond);  // still 0 : 0 at the end of the extra time
  EXPECT_EQ(Match(rig, 1).playerManager->matchStartTime, engine::ServerTime::Add(start, 60000));
  EXPECT_FALSE(Match(rig, 0).gameEnded || Match(rig, 1).gameEnded);
  // Each game holds its own score, so the lead is set in both; otherwise their tie tests would
  // disagree.
  for (size_t i = 0; i < 2; ++i) Match(rig, i).score_team_1 = 1;
  ASSERT_TRUE(rig.PumpUntil([&] { return Match(rig, 0).gameEnded && Match(rig, 1).gameEnded; }, 40 * kRoundsPerSecond));
  // Once ended a new tie grants nothing.
  for (size_t i = 0; i < 2; ++i) Match(rig, i).score_team_1 = 0;
  rig.Pump(10 * kRoundsPerSecond);  // slow motion, then normal time again
  EXPECT_EQ(Match(rig, 1).playerManager->matchStartTime, engine::ServerTime::Add(start, 60000));
}

TEST(MatchFlow, AClientWhoseTieTestDisagreedIsNotEndedAlone) {
  MatchRig rig(2);
  ASSERT_TRUE(IntoMatch(rig, 2, 2, 2));
  ASSERT_TRUE(rig.PumpUntil([&] { return Playing(rig, 0) && Playing(rig, 1); }, 10 * kRoundsPerSecond));
  // Set in game 1 alone, so its own tie test finds a winner while the master still finds a tie.
  Match(rig, 1).score_team_2 = 1;  // a stale lead on the second client; the master sees 0 : 0
  TimeOutIn(rig, {1}, 0.5f);       // and its clock runs out first, its fallback end pending
  TimeOutIn(rig, {0}, 3.0f);
  rig.Pump(12 * kRoundsPerSecond);  // past its fallback end
  EXPECT_FALSE(Match(rig, 0).gameEnded);
  EXPECT_FALSE(Match(rig, 1).gameEnded);
  // The extra time has to reach this clock as well: 0.5 s plus 30 s less the 12 s pumped leaves
  // about 18.5 s.
  EXPECT_GT(Match(rig, 1).PlayTimeLeft(), 10.0f);
}

TEST(MatchFlow, TheMasterLeavingHandsTheClockOn) {
  MatchRig rig(3);
  ASSERT_TRUE(IntoMatch(rig, 3, 1, 3));
  ASSERT_TRUE(rig.PumpUntil([&] { return Playing(rig, 1) && Playing(rig, 2); }, 10 * kRoundsPerSecond));
  rig.Quit(0);
  // Either remaining game may take over, so the test accepts both. The clocks are run out only
  // after this, so the end has to come from the new master.
  ASSERT_TRUE(rig.PumpUntil([&] { return rig[1].client().isMasterClient() || rig[2].client().isMasterClient(); }));
  TimeOutIn(rig, {1, 2}, 0.0f);
  ASSERT_TRUE(rig.PumpUntil([&] { return Match(rig, 1).gameEnded && Match(rig, 2).gameEnded; }, 8 * kRoundsPerSecond));
}

TEST(MatchFlow, TheLastOpponentLeavingEndsATeamMatchWonForAll) {
  MatchRig rig(3);
  ASSERT_TRUE(IntoMatch(rig, 3, 2, 3));
  ASSERT_TRUE(rig.PumpUntil([&] { return Playing(rig, 0) && Playing(rig, 1) && Playing(rig, 2); }, 10 * kRoundsPerSecond));
  // Each avatar has been given a team by the master; move them to two against one.
  ASSERT_TRUE(rig.PumpUntil([&] {
    // A game may not have its avatar yet, so the pointer is tested before the team flag.
    for (size_t i = 0; i < 3; ++i) {
      if (!Match(rig, i).playerAvatar || !Match(rig, i).playerAvatar->hasJoinedTeam) return false;
    }
    return true;
  }));
  rig.Pump(kRoundsPerSecond);  // past the master's balance
  const uint8_t teams[] = {1, 1, 2};
  for (size_t i = 0; i < 3; ++i) {
    rig.With(i, [&] { Match(rig, i).playerAvatar->SwitchTeam(teams[i]); });
    // The match manager keeps its own team number beside the avatar's, so both are set to the same
    // value.
    Match(rig, i).localTeam_Id = teams[i];
  }
  // 0.4 s for the team changes to reach the other games before game 2 quits; the remaining ones
  // must know who was the last opponent.
  rig.Pump(20);
  // Team 1 now trails 0 : 5 on the master, so a win judged by score would fail the checks below.
  Match(rig, 0).score_team_2 = 5;  // behind, yet the opponents have gone
  rig.Quit(2);
  ASSERT_TRUE(rig.PumpUntil([&] { return Match(rig, 0).gameEnded && Match(rig, 1).gameEnded; }));
  EXPECT_TRUE(Match(rig, 0).we_won);
  EXPECT_TRUE(Match(rig, 1).we_won);
  EXPECT_TRUE(rig[0].Logged("Enemy chickened out lol"));
}

TEST(MatchFlow, ForgedMasterCallsAreDropped) {
  MatchRig rig(2);
  ASSERT_TRUE(IntoMatch(rig, 2, 1));
  rig.With(1, [&] {
    engine::NetworkView* view = MPGameManager::Instance()->playerManager->view();
    // A fatal assertion returns only from this lambda: it guards the call below, but the test body
    // goes on.
    ASSERT_NE(view, nullptr);
    // The target All includes the sender, so game 1 must refuse its own call too, and both games
    // are checked.
    view->RPC("StartMatch", engine::RpcTarget::All);
  });
  rig.Pump(10);
  EXPECT_FALSE(Match(rig, 0).MatchInProgress);
  EXPECT_FALSE(Match(rig, 1).MatchInProgress);
  EXPECT_TRUE(rig[0].Logged("Dropped \"StartMatch\" from actor 2: only the master client sends it"));
  // The same start sent by the master works, which shows that the earlier call was refused for its
  // sender. The forged end calls also need a running match to mean anything.
  rig.With(0, [&] { Match(rig, 0).playerManager->StartMatchEverywhere(); });
  ASSERT_TRUE(rig.PumpUntil([&] { return Playing(rig, 0) && Playing(rig, 1); }, 10 * kRoundsPerSecond));
  for (const char* call : {"EndMatch", "EndMatchOnLeft"}) {
    rig.With(1, [&] { MPGameManager::Instance()->playerManager->view()->RPC(call, engine::RpcTarget::All); });
  }
  rig.Pump(10);
  EXPECT_FALSE(Match(rig, 0).gameEnded);
  EXPECT_FALSE(Match(rig, 1).gameEnded);
}

TEST(MatchFlow, ExtraTimeWrapsTheStamp) {
  MatchRig rig(2);
  ASSERT_TRUE(IntoMatch(rig, 2, 2));
  PhotonPlayerManager& master = *Match(rig, 0).playerManager;
  // The sum passes the largest value: 1001 ms lead from here to INT32_MIN, and the other 28999 of
  // the 30000 count on from there. Diff must still give 30000 across the wrap.
  master.matchStartTime = INT32_MAX - 1000;
  rig.With(0, [&] { master.GiveExtraTime(); });
  EXPECT_EQ(master.matchStartTime, INT32_MIN + 28999);
  ASSERT_TRUE(rig.PumpUntil([&] { return Match(rig, 1).playerManager->matchStartTime == INT32_MIN + 28999; }));
  EXPECT_EQ(engine::ServerTime::Diff(INT32_MIN + 28999, INT32_MAX - 1000), 30000);
}

struct ClockCase {
  float seconds;
  const char* text;
};
TEST(MatchFlow, ClockTextsNeverGoNegative) {
  // Fractions are dropped, so 65.9 shows 1:05 and 0.4 already shows 0:00; negative time stays at
  // 0:00.
  const ClockCase clock[] = {{600.0f, "10:00"}, {65.9f, "1:05"}, {9.0f, "0:09"}, {0.4f, "0:00"}, {-7.0f, "0:00"}};
  for (const ClockCase& c : clock) EXPECT_EQ(MPUIManager::ClockText(c.seconds), c.text) << c.seconds;
  // The argument is the time gone by, not the time left: 0 shows 5 and 5 shows 0. At 2.5 the text
  // is still 3, and values outside the range stay at the nearest end.
  const ClockCase countdown[] = {{0.0f, "Starting in\n5"}, {2.5f, "Starting in\n3"}, {5.0f, "Starting in\n0"},
                                 {9.0f, "Starting in\n0"}, {-1.0f, "Starting in\n5"}};
  for (const ClockCase& c : countdown) EXPECT_EQ(MPGameManager::CountdownText(c.seconds), c.text) << c.seconds;
  EXPECT_EQ(MPGameManager::WaitingText(59.5f), "Waiting for players\n59");
}

// Actor 2 leads with 7 kills. Of the three with 5 kills, actor 3 has the fewest deaths; 1 and 4
// are equal in both and keep their input order, so the sort must not swap equals.
TEST(MatchFlow, RankingByKillsThenFewerDeathsThenRoomOrder) {
  auto row = [](int32_t actor, int32_t kills, int32_t deaths) {
    PlayerScore s;
    s.actorNumber = actor;
    s.kills = kills;
    s.deaths = deaths;
    return s;
  };
  const std::vector<PlayerScore> ranked =
      PhotonPlayerManager::SortScores({row(1, 5, 3), row(2, 7, 9), row(3, 5, 1), row(4, 5, 3), row(5, 0, 0)});
  const int32_t order[] = {2, 3, 1, 4, 5};
  // Fatal because the loop indexes the five expected actors by the size of the result.
  ASSERT_EQ(ranked.size(), 5u);
  for (size_t i = 0; i < ranked.size(); ++i) {
    EXPECT_EQ(ranked[i].actorNumber, order[i]) << i;
    EXPECT_EQ(ranked[i].position, static_cast<int32_t>(i + 1));
  }
}

}  // namespace
}  // namespace game::testing
