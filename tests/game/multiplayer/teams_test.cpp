// Teams on the booted games: the master's choice and its rules, the balance, a switch
// with the opponents and layers that follow it, a repeated request answered once,
// late joiners coloured by the buffered team calls, and forged master calls and kicks.

#include <gtest/gtest.h>

#include <string>

#include "engine/net/network_view.h"
#include "engine/net/room_teams.h"
#include "game/multiplayer/mp_ui_manager.h"
#include "game/multiplayer/photon_player_manager.h"
#include "match_helpers.h"
#include "match_rig.h"

namespace game::testing {
namespace {

// Boots two or three games in one rig, waits until they have joined teams, then acts in one game
// and reads the outcome in the others. A team lives in several places: the owner's localTeam_Id,
// myteamId on its copy in each other game, and the counts, opponent list, layer and tag colour
// derived from them. The tests therefore pump the rig after acting, so that the calls can cross
// before anything is read. Code that needs a game's Instance() objects runs inside rig.With for
// that game.
int CountLogged(MatchRig::Game& g, const std::string& part) {
  int n = 0;
  for (const engine::LogLine& line : g.harness->logLines()) n += line.text.find(part) != std::string::npos ? 1 : 0;
  return n;
}

// Serves as a PumpUntil condition for the first `games` games. It asks only about each game's own
// avatar, so it can turn true before the copies elsewhere are coloured; tests that go on to read
// copies or counts pump some more rounds first.
bool Teamed(MatchRig& rig, size_t games) {
  for (size_t i = 0; i < games; ++i) {
    if (!Match(rig, i).playerAvatar || !Own(rig, i).hasJoinedTeam) return false;
  }
  return true;
}

// A copy without an avatar also gives false, so a false result alone does not show that the copy
// is drawn as a mate.
bool OnEnemyLayer(const MPPlayerController& copy) {
  return copy.avatar && copy.avatar->gameObject()->layer() == MPGameManager::kEnemyLayer;
}

// The counts are given by position: the limit of one team, two pairs of team sizes (team 1 before
// team 2), the two scores, and last the draw.
struct ChoiceCase {
  const char* what;
  PhotonPlayerManager::TeamCounts counts;
  uint8_t team;
};

TEST(MatchTeams, TheChoiceFollowsSizeThenScoreThenTheDrawWithinTheLimits) {
  using C = PhotonPlayerManager::TeamCounts;
  // Where size or score decides, the draw often points the other way, so the order of the rules
  // shows. With 2 : 2 and scores 5 : 3 a draw of 10 would mean team 1, yet team 2, which is
  // behind, is chosen. The draw settles only a full tie: 49 gives team 1 and 50 gives team 2. In
  // the add-on case the first pair, 0 : 3, favours team 1, but the second pair has it at 4 of 4,
  // so team 2 is taken.
  const ChoiceCase cases[] = {
      {"second player, capacity 8", C{4, 1, 0, 1, 0, 0, 0, 10}, 2},
      {"2 : 2, team 1 ahead", C{4, 2, 2, 2, 2, 5, 3, 10}, 2},
      {"2 : 2, team 2 ahead", C{4, 2, 2, 2, 2, 3, 5, 90}, 1},
      {"full tie, low draw", C{4, 1, 1, 1, 1, 0, 0, 49}, 1},
      {"full tie, high draw", C{4, 1, 1, 1, 1, 0, 0, 50}, 2},
      {"team 1 full in the add-on", C{4, 0, 3, 4, 3, 0, 9, 10}, 2},
      {"team 2 full", C{4, 1, 4, 1, 4, 0, 0, 90}, 1},
      {"capacity 2, team 1 holds its one", C{1, 1, 0, 1, 0, 0, 0, 10}, 2},
  };
  for (const ChoiceCase& c : cases) EXPECT_EQ(PhotonPlayerManager::ChooseTeam(c.counts), c.team) << c.what;
}

TEST(MatchTeams, TheMasterGivesTeamsAndEachSideSeesTheOtherAsEnemy) {
  MatchRig rig(2);
  ASSERT_TRUE(IntoMatch(rig, 2, 2, 8));
  ASSERT_TRUE(rig.PumpUntil([&] { return Teamed(rig, 2); }));
  // Teamed covers the owners only; these rounds let the team calls reach the copies, which the
  // loop below reads.
  rig.Pump(10);
  EXPECT_EQ(Match(rig, 0).localTeam_Id, 1);  // alone at first, it took team 1 itself
  EXPECT_EQ(Match(rig, 1).localTeam_Id, 2);
  for (size_t i = 0; i < 2; ++i) {
    MPGameManager& m = Match(rig, i);
    EXPECT_EQ(m.team_1_player_count, 1) << i;
    EXPECT_EQ(m.team_2_player_count, 1) << i;
    MPPlayerController* other = CopyOf(rig, i, 1 - i);
    ASSERT_NE(other, nullptr);
    // The list holds the transforms of opponents only, so one enemy in a room of two means exactly
    // one entry, and it must be this game's copy rather than the other game's object.
    ASSERT_EQ(m.otherPlayers.size(), 1u) << i;
    EXPECT_EQ(m.otherPlayers[0].get(), other->transform());
    EXPECT_TRUE(OnEnemyLayer(*other)) << i;
    // The colours belong to each game's own UI manager, so the comparison has to run with game i
    // current.
    rig.With(i, [&] { EXPECT_EQ(other->NameTagText->color, MPUIManager::Instance()->red); });
  }
}

TEST(MatchTeams, ASwitchRebuildsOpponentsColoursAndLayers) {
  MatchRig rig(2);
  ASSERT_TRUE(IntoMatch(rig, 2, 2, 8));
  ASSERT_TRUE(rig.PumpUntil([&] { return Teamed(rig, 2); }));
  rig.With(1, [&] { Own(rig, 1).SwitchTeam(1); });
  // Waits on the copy in the master's game rather than on the sender, because the sender may know
  // its new team before the call has crossed.
  ASSERT_TRUE(rig.PumpUntil([&] { return CopyOf(rig, 0, 1)->myteamId == 1; }));
  for (size_t i = 0; i < 2; ++i) {
    MPGameManager& m = Match(rig, i);
    EXPECT_TRUE(m.otherPlayers.empty()) << i;  // a mate is no opponent
    MPPlayerController* other = CopyOf(rig, i, 1 - i);
    EXPECT_FALSE(OnEnemyLayer(*other)) << i;
    rig.With(i, [&] { EXPECT_EQ(other->NameTagText->color, MPUIManager::Instance()->blue); });
    // The player is moved, not added: 1 : 1 becomes 2 : 0, and the total stays at two.
    EXPECT_EQ(m.team_1_player_count, 2) << i;
    EXPECT_EQ(m.team_2_player_count, 0) << i;
  }
  // And back: the opponent returns, on the enemy layer.
  rig.With(1, [&] { Own(rig, 1).SwitchTeam(2); });
  ASSERT_TRUE(rig.PumpUntil([&] { return CopyOf(rig, 0, 1)->myteamId == 2; }));
  // Exactly one entry: leaving and returning must not list the same opponent twice.
  EXPECT_EQ(Match(rig, 0).otherPlayers.size(), 1u);
  EXPECT_EQ(Match(rig, 1).otherPlayers.size(), 1u);
  EXPECT_TRUE(OnEnemyLayer(*CopyOf(rig, 0, 1)));
}

TEST(MatchTeams, ARepeatedRequestGetsTheSameTeamAndNoNewCount) {
  MatchRig rig(2);
  ASSERT_TRUE(IntoMatch(rig, 2, 2, 8));
  ASSERT_TRUE(rig.PumpUntil([&] { return Teamed(rig, 2); }));
  rig.Pump(10);
  const int32_t counted = Match(rig, 0).team_2_player_count;
  for (int k = 0; k < 3; ++k) {
    // Sent straight from the owner's view, since this player already has a team and only a
    // repeated call brings the request about again.
    rig.With(1, [&] { Own(rig, 1).view()->RPC("GetTeamFromMaster", engine::RpcTarget::MasterClient); });
    rig.Pump(5);
  }
  EXPECT_EQ(Match(rig, 0).team_2_player_count, counted);
  EXPECT_EQ(CopyOf(rig, 0, 1)->myteamId, 2);
  EXPECT_EQ(Match(rig, 1).localTeam_Id, 2);
  // The one line comes from the first join, so the three further requests must not run the joining
  // steps again.
  EXPECT_EQ(CountLogged(rig[1], "I've joined the team"), 1);
}

TEST(MatchTeams, ForcedBalanceMovesTheLastOfAnOverfullTeam) {
  MatchRig rig(2);
  ASSERT_TRUE(IntoMatch(rig, 2, 2, 2));
  ASSERT_TRUE(rig.PumpUntil([&] { return Teamed(rig, 2); }));
  // Both on team 1 of a room for two: the master's balance moves the last listed.
  rig.With(1, [&] { Own(rig, 1).SwitchTeam(1); });
  // A fixed number of rounds lets the switch reach the master, whose balance works from what its
  // own game knows. A room for two leaves one place a team, so 2 : 0 is over the limit.
  rig.Pump(10);
  rig.With(0, [&] { Own(rig, 0).ForceTeamBalance(); });
  ASSERT_TRUE(rig.PumpUntil([&] { return Match(rig, 1).localTeam_Id == 2; }, 2 * kRoundsPerSecond));
  EXPECT_EQ(Match(rig, 0).localTeam_Id, 1);
}

TEST(MatchTeams, ALateJoinerIsColouredByTheBufferedTeamCalls) {
  MatchRig rig(3);
  ASSERT_TRUE(IntoMatch(rig, 2, 2, 8));
  ASSERT_TRUE(rig.PumpUntil([&] { return Teamed(rig, 2); }));
  rig.With(0, [&] { Match(rig, 0).playerManager->StartMatchEverywhere(); });
  ASSERT_TRUE(rig.PumpUntil([&] { return Playing(rig, 0) && Playing(rig, 1); }, 10 * kRoundsPerSecond));
  ASSERT_TRUE(rig.Connect(2));
  // The third game comes in by hand instead of through IntoMatch, so its own limit for the map is
  // set here before it looks for a match.
  rig.With(2, [] { PhotonManager::Instance()->mapInfos.at(0).maxPlayers = 8; });
  rig.QuickMatch(2, 0, 2);
  ASSERT_TRUE(rig.PumpUntil([&] { return rig.InMatch(2, 3) && Ready(rig, 2) && Teamed(rig, 3); }));
  rig.Pump(10);
  EXPECT_TRUE(Playing(rig, 2));
  for (size_t owner = 0; owner < 2; ++owner) {
    // Compared with what each owner holds itself. The switches and joins happened before this game
    // came in, so its copies can know them only from calls kept for late joiners.
    EXPECT_EQ(CopyOf(rig, 2, owner)->myteamId, Match(rig, owner).localTeam_Id) << owner;
  }
  const uint8_t mine = Match(rig, 2).localTeam_Id;
  size_t enemies = 0;
  // The teams stand at 1 : 1 when the third player arrives, so either may be its team. The
  // expected number is counted from the owners instead: with one owner on each side it comes to 1
  // whichever team was given.
  for (size_t owner = 0; owner < 2; ++owner) enemies += Match(rig, owner).localTeam_Id != mine ? 1 : 0;
  EXPECT_EQ(Match(rig, 2).otherPlayers.size(), enemies);
  EXPECT_EQ(Match(rig, 2).team_1_player_count + Match(rig, 2).team_2_player_count, 3);
}

TEST(MatchTeams, ForgedMasterCallsAndKicksAreDropped) {
  MatchRig rig(2);
  ASSERT_TRUE(IntoMatch(rig, 2, 2, 8));
  ASSERT_TRUE(rig.PumpUntil([&] { return Teamed(rig, 2); }));
  // The second client, not the master, tells the master's avatar to move and to leave.
  rig.With(1, [&] {
    MPPlayerController* master = CopyOf(rig, 1, 0);
    engine::RoomPlayer* owner = master->view()->owner();
    ASSERT_NE(owner, nullptr);
    // The team is passed as an explicit uint8_t so that the argument has the type of a team id,
    // and the call goes to the owner alone. Its refusal is checked by the master's team staying 1.
    master->view()->RPC("JoinTeam_RPC", *owner, uint8_t{2});
    master->view()->RPC("ForceSwitchTeam", *owner);
    master->KickPlayer();
    // This one is refused for another reason: the view belongs to the master's player, so a
    // request for a team through it does not come from the view's owner.
    master->view()->RPC("GetTeamFromMaster", engine::RpcTarget::MasterClient);
  });
  rig.Pump(20);
  EXPECT_EQ(Match(rig, 0).localTeam_Id, 1);
  EXPECT_TRUE(rig[0].client().inRoom());
  EXPECT_TRUE(rig[0].Logged("Dropped \"ForceSwitchTeam\" from actor 2: only the master client sends it"));
  EXPECT_TRUE(rig[0].Logged("Dropped \"LeaveRoom_Forced\" from actor 2: only the master client sends it"));
  EXPECT_TRUE(rig[0].Logged("Dropped \"GetTeamFromMaster\" from actor 2: only the view's owner sends it"));
  // The master's kick is obeyed.
  rig.With(0, [&] { CopyOf(rig, 0, 1)->KickPlayer(); });
  ASSERT_TRUE(rig.PumpUntil([&] { return !rig[1].client().inRoom(); }, 2 * kRoundsPerSecond));
}

TEST(MatchTeams, OutOfRangeTeamsAndWeaponsFromPeersAreIgnored) {
  MatchRig rig(2);
  ASSERT_TRUE(IntoMatch(rig, 2, 2, 8));
  ASSERT_TRUE(rig.PumpUntil([&] { return Teamed(rig, 2); }));
  rig.Pump(10);
  // Read before the bad calls, so the check holds whichever weapon the avatar starts with.
  const int32_t before = CopyOf(rig, 0, 1)->shownGunId();
  rig.With(1, [&] {
    engine::NetworkView* v = Own(rig, 1).view();
    // Teams are 1 and 2, so 3 is just past the end. Others leaves the sender untouched and puts
    // the values on its copy in the master's game, where they must change nothing.
    v->RPC("RPC_UpdateTeamInfo", engine::RpcTarget::Others, uint8_t{3});
    v->RPC("SwitchWeaponRPC", engine::RpcTarget::Others, int32_t{99});
    v->RPC("SwitchWeaponRPC", engine::RpcTarget::Others, int32_t{-1});
  });
  rig.Pump(10);
  EXPECT_EQ(CopyOf(rig, 0, 1)->myteamId, 2);
  EXPECT_EQ(CopyOf(rig, 0, 1)->shownGunId(), before);
  EXPECT_TRUE(rig[0].Logged("Ignored weapon id 99 from actor 2"));
}

}  // namespace
}  // namespace game::testing
