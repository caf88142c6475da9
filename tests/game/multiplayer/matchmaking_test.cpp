// Finding rooms on the booted games: quick matches by map, mode and capacity, random
// joins, private rooms by code (hidden, wrong, taken), rooms whose map or mode no known
// match has, and the synchronised load of the match.

#include <gtest/gtest.h>

#include <memory>
#include <regex>
#include <string>

#include "engine/core/core.h"
#include "engine/core/random.h"
#include "engine/net/room.h"
#include "engine/testing/harness.h"
#include "engine/ui/text.h"
#include "game/multiplayer/dev_tools.h"
#include "game/multiplayer/match_protocol.h"
#include "game/multiplayer/mp_game_manager.h"
#include "game/multiplayer/mp_ui_manager.h"
#include "game/ui/menu_ui.h"
#include "match_rig.h"

namespace game::testing {
namespace {

std::string RoomOf(MatchRig::Game& g) {
  const engine::Room* room = g.client().currentRoom();
  return room != nullptr ? room->name() : std::string();
}
bool Shown(const engine::Ref<engine::GameObject>& o) { return o && o->activeSelf(); }
bool LoggedPart(MatchRig::Game& g, const std::string& part) {
  for (const engine::LogLine& line : g.harness->logLines()) {
    if (line.text.find(part) != std::string::npos) return true;
  }
  return false;
}
std::string ProgressText(MPMenuUI& menu) {
  return menu.joinProg->transform()->GetChild(0)->gameObject()->GetComponent<engine::Text>()->text();
}

TEST(Matchmaking, QuickMatchCreatesThenJoinsByMapModeAndCapacity) {
  MatchRig rig(3);
  for (size_t i = 0; i < 3; ++i) ASSERT_TRUE(rig.Connect(i));
  MPMenuUI& menuA = *rig[0].menu();
  rig.QuickMatch(0, 1, 1);
  EXPECT_EQ(ProgressText(menuA), "Finding Match...");
  ASSERT_TRUE(rig.PumpUntil([&] { return rig[0].client().inRoom(); }));
  EXPECT_EQ(ProgressText(menuA), "Match Found!");
  EXPECT_TRUE(rig[0].Logged("Trying to Join a room"));
  const engine::Room& room = *rig[0].client().currentRoom();
  EXPECT_EQ(room.maxPlayers(), rig[0].photon().GetMaxPlayerInMap());
  EXPECT_EQ(MatchProtocol::ReadInt(room.customProperties(), "mp"), std::optional<int32_t>(1));
  EXPECT_EQ(MatchProtocol::ReadInt(room.customProperties(), "gm"), std::optional<int32_t>(1));
  ASSERT_TRUE(rig.PumpUntil([&] { return rig.InMatch(0, 1); }));

  rig.QuickMatch(1, 1, 1);  // the same map and mode: the same room
  rig.QuickMatch(2, 1, 2);  // another mode: a room of its own
  ASSERT_TRUE(rig.PumpUntil([&] { return rig.InMatch(0, 2) && rig.InMatch(1, 2) && rig.InMatch(2, 1); }));
  EXPECT_EQ(RoomOf(rig[1]), RoomOf(rig[0]));
  EXPECT_NE(RoomOf(rig[2]), RoomOf(rig[0]));
  EXPECT_EQ(rig[2].photon().selected_game_mode, 2);
}

// Joining any room takes the room's map, not the menu's.
TEST(Matchmaking, ARandomJoinLoadsTheRoomsMap) {
  MatchRig rig(2);
  ASSERT_TRUE(rig.Connect(0));
  ASSERT_TRUE(rig.Connect(1));
  rig.QuickMatch(0, 2, 2);
  ASSERT_TRUE(rig.PumpUntil([&] { return rig.InMatch(0, 1); }));
  rig.With(1, [&] {
    rig[1].menu()->SelectMap(0);
    rig[1].menu()->JoinRandomMap();
  });
  ASSERT_TRUE(rig.PumpUntil([&] { return rig.InMatch(1, 2); }));
  EXPECT_EQ(rig[1].photon().selectedMapId, 2);
  EXPECT_EQ(RoomOf(rig[1]), RoomOf(rig[0]));
}

TEST(Matchmaking, APrivateRoomIsHiddenFromRandomJoinsAndFoundByItsCode) {
  MatchRig rig(3);
  for (size_t i = 0; i < 3; ++i) ASSERT_TRUE(rig.Connect(i));
  rig.With(0, [&] { rig[0].menu()->CreatePrivateRoom(); });
  EXPECT_EQ(ProgressText(*rig[0].menu()), "Creating Private Room...");
  ASSERT_TRUE(rig.PumpUntil([&] { return rig.InMatch(0, 1); }));
  const std::string code = RoomOf(rig[0]);
  EXPECT_TRUE(std::regex_match(code, std::regex("[0-9]{6}"))) << code;
  EXPECT_FALSE(rig[0].client().currentRoom()->isVisible());

  rig.QuickMatch(1, 0, 1);  // the private room's own map and mode
  ASSERT_TRUE(rig.PumpUntil([&] { return rig.InMatch(1, 1); }));
  EXPECT_NE(RoomOf(rig[1]), code);

  rig.With(2, [&] {
    rig[2].menu()->privateRoomName->SetText(code);
    rig[2].menu()->JoinPrivateRoom();
  });
  EXPECT_EQ(ProgressText(*rig[2].menu()), "Joining Private Room...");
  ASSERT_TRUE(rig.PumpUntil([&] { return rig.InMatch(2, 2) && rig.InMatch(0, 2); }));
  EXPECT_EQ(RoomOf(rig[2]), code);
}

// A wrong code only tells so, even when the menu hears the failure before the
// connection manager does.
TEST(Matchmaking, AWrongCodeNeverCreatesARoom) {
  MatchRig rig(1);
  MatchRig::Game& a = rig[0];
  ASSERT_TRUE(rig.Connect(0));
  rig.With(0, [&] {
    PhotonManager* network = PhotonManager::Instance();
    a.client().RemoveCallbackTarget(network);
    a.client().AddCallbackTarget(network);  // now after the menu
    a.menu()->privateRoomName->SetText("123456");
    a.menu()->JoinPrivateRoom();
  });
  ASSERT_TRUE(rig.PumpUntil([&] { return a.client().inRoom() || LoggedPart(a, "Could not join private room"); }, 200));
  rig.Pump(50);
  EXPECT_FALSE(a.client().inRoom());
  ASSERT_EQ(a.ActiveIndex(), 7);
  ASSERT_NE(a.menu(), nullptr);
  EXPECT_TRUE(Shown(a.menu()->errorWindow));
  EXPECT_FALSE(Shown(a.menu()->joinProg));
  EXPECT_FALSE(a.photon().Join_Private_Room);
  EXPECT_FALSE(a.Logged("Trying to Join a room"));
}

// A code already taken is drawn again; the room is made and joined.
TEST(Matchmaking, ATakenCodeDrawsAnother) {
  MatchRig rig(2);
  ASSERT_TRUE(rig.Connect(0));
  ASSERT_TRUE(rig.Connect(1));
  for (size_t i : {0u, 1u}) {
    rig.With(i, [&] {
      engine::Random::InitState(7);  // both draw the same first code
      rig[i].menu()->CreatePrivateRoom();
    });
    ASSERT_TRUE(rig.PumpUntil([&] { return rig.InMatch(i, 1); }, 400)) << i;
  }
  EXPECT_TRUE(rig[1].Logged("Private code taken; drawing another"));
  EXPECT_NE(RoomOf(rig[1]), RoomOf(rig[0]));
  EXPECT_TRUE(std::regex_match(RoomOf(rig[1]), std::regex("[0-9]{6}")));
}

// Any other failed creation takes the progress window down.
TEST(Matchmaking, ARefusedCreationHidesTheProgressWindow) {
  MatchRig::Options options = MatchRig::Games(1);
  options.roomsPerMinute = 1;
  MatchRig rig(options);
  MatchRig::Game& a = rig[0];
  ASSERT_TRUE(rig.Connect(0));
  rig.With(0, [&] { a.menu()->CreatePrivateRoom(); });
  ASSERT_TRUE(rig.PumpUntil([&] { return rig.InMatch(0, 1); }));
  rig.With(0, [&] { a.client().LeaveRoom(); });
  ASSERT_TRUE(rig.PumpUntil([&] { return a.ActiveIndex() == 7 && a.menu() != nullptr && a.client().IsConnected(); }));
  rig.With(0, [&] { a.menu()->CreatePrivateRoom(); });
  EXPECT_TRUE(Shown(a.menu()->joinProg));
  ASSERT_TRUE(rig.PumpUntil([&] { return !Shown(a.menu()->joinProg); }, 200));
  EXPECT_FALSE(a.client().inRoom());
  EXPECT_TRUE(LoggedPart(a, "Could not create a room"));
}

// Rooms made by a client of its own: one whose "mp" or "gm" names no known match is
// left, and the match is never loaded.
struct BadRoom {
  const char* name;
  engine::WireValue map;
  engine::WireValue mode;
};
void PrintTo(const BadRoom& c, std::ostream* os) { *os << c.name; }
class BadRooms : public ::testing::TestWithParam<BadRoom> {};

TEST_P(BadRooms, AreLeftWithoutLoadingTheMatch) {
  const BadRoom& bad = GetParam();
  MatchRig rig(1);
  MatchRig::Game& b = rig[0];
  ASSERT_TRUE(rig.Connect(0));

  engine::testing::Harness rogue({.seed = 9, .echoLog = false, .makeCurrent = false});
  rogue.engine().RegisterScene(0, "Empty", [](engine::Scene&) {});
  {
    engine::Engine::Scope scope(rogue.engine());
    rogue.engine().LoadSceneNow(0);
    engine::RoomClientSettings settings = b.client().settings();
    settings.fixedRegion = "eu";
    engine::RoomClient& client = rogue.engine().Module<engine::RoomClient>();
    ASSERT_TRUE(client.ConnectUsingSettings(settings));
  }
  engine::RoomClient& rogueClient = rogue.engine().Module<engine::RoomClient>();
  ASSERT_TRUE(rig.PumpUntil([&] {
    rogue.Step(1, 0.02);
    return rogueClient.IsConnected();
  }));
  {
    engine::Engine::Scope scope(rogue.engine());
    engine::RoomOptions options;
    options.lobbyKeys = {"mp", "gm"};
    if (!bad.map.isNull()) options.customProperties.Set("mp", bad.map);
    if (!bad.mode.isNull()) options.customProperties.Set("gm", bad.mode);
    ASSERT_TRUE(rogueClient.CreateRoom("", options));
  }
  ASSERT_TRUE(rig.PumpUntil([&] {
    rogue.Step(1, 0.02);
    return rogueClient.inRoom();
  }));

  rig.With(0, [&] { b.menu()->JoinRandomMap(); });
  ASSERT_TRUE(rig.PumpUntil([&] {
    rogue.Step(1, 0.02);
    return rogueClient.currentRoom()->playerCount() == 2 || LoggedPart(b, "\": it names no known map and mode");
  }));
  for (int i = 0; i < 100; ++i) {
    rig.Pump(1);
    rogue.Step(1, 0.02);
  }
  EXPECT_TRUE(LoggedPart(b, "\": it names no known map and mode"));
  EXPECT_FALSE(b.client().inRoom());
  EXPECT_TRUE(b.client().IsConnected());
  EXPECT_EQ(b.ActiveIndex(), 7);
  EXPECT_FALSE(Shown(b.menu()->joinProg));
  EXPECT_EQ(b.photon().selectedMapId, 0);
  EXPECT_EQ(b.photon().GetMaxPlayerInMap(), b.photon().mapInfos[0].maxPlayers);
}

INSTANTIATE_TEST_SUITE_P(
    Matchmaking, BadRooms,
    ::testing::Values(BadRoom{"MapPastTheTable", engine::WireValue::OfInt(7), engine::WireValue::OfInt(1)},
                      BadRoom{"NegativeMap", engine::WireValue::OfInt(-1), engine::WireValue::OfInt(2)},
                      BadRoom{"MapAsText", engine::WireValue::OfString("0"), engine::WireValue::OfInt(1)},
                      BadRoom{"MapAsByte", engine::WireValue::OfByte(1), engine::WireValue::OfInt(1)},
                      BadRoom{"UnknownMode", engine::WireValue::OfInt(0), engine::WireValue::OfInt(3)},
                      BadRoom{"NoMode", engine::WireValue::OfInt(0), engine::WireValue::Null()}),
    [](const auto& tp) { return std::string(tp.param.name); });

// Out of the table, every getter answers the defaults, never another map's memory.
TEST(Matchmaking, MapGettersStayInsideTheTable) {
  MatchRig rig(1);
  PhotonManager& network = rig[0].photon();
  ASSERT_EQ(network.mapInfos.size(), 3u);
  int largest = 0;
  for (const MPMapInfo& info : network.mapInfos) largest = std::max<int>(largest, info.maxPlayers);
  EXPECT_GE(largest, 10);
  for (int32_t id : {-1, 3, 1000}) {
    network.selectedMapId = id;
    EXPECT_EQ(network.GetMapName(), "") << id;
    EXPECT_GT(network.GetMaxPlayerInMap(), 0) << id;
    EXPECT_EQ(network.GetMapAmmoMultiplier(), 2) << id;
    EXPECT_EQ(network.GetMapScoreLimit(), 40) << id;
  }
  const char* names[] = {"Noob Town", "Jack's Street", "Parkour Playground"};
  for (int32_t id = 0; id < 3; ++id) {
    network.selectedMapId = id;
    EXPECT_EQ(network.GetMapName(), names[id]);
    EXPECT_EQ(network.GetMaxPlayerInMap(), network.mapInfos[static_cast<size_t>(id)].maxPlayers);
    EXPECT_FLOAT_EQ(network.GetSelectedMapTime(), static_cast<float>(network.mapInfos[static_cast<size_t>(id)].matchTime));
  }
}

// Two games in one room both follow the synchronised load, and what was sent while
// they loaded arrives: each has both player managers and counts both players.
TEST(Matchmaking, BothGamesFollowTheLoadWithNothingLost) {
  MatchRig rig(2);
  ASSERT_TRUE(rig.IntoOneMatch());
  for (size_t i = 0; i < 2; ++i) {
    // The match display's ping label took over from the menu's.
    rig.With(i, [&] {
      ASSERT_NE(rig[i].photon().ping.get(), nullptr);
      EXPECT_EQ(rig[i].photon().ping.get(), MPUIManager::Instance()->pingtxt.get());
    });
    EXPECT_TRUE(rig[i].engine().Module<engine::RoomClient>().isMessageQueueRunning());
  }
  ASSERT_TRUE(rig.PumpUntil([&] {
    bool both = true;
    for (size_t i = 0; i < 2; ++i) {
      rig.With(i, [&] { both = both && DevTools::Instance()->infoTxt->text() == "Total Players in server: 2"; });
    }
    return both;
  }));
  rig.With(0, [] { EXPECT_TRUE(engine::GameObject::Find("Ground") != nullptr); });
  // The ping keeps refreshing on the match's label.
  rig.Pump(50);  // a second of the rig
  rig.With(0, [] {
    const std::string ping = MPUIManager::Instance()->pingtxt->text();
    EXPECT_TRUE(std::regex_match(ping, std::regex("[0-9]+ms - .+"))) << ping;
  });

  // The team scores travel through the room; a value of another type is left alone.
  rig.With(0, [] {
    MPGameManager::Instance()->score_team_1 = 3;
    MPGameManager::Instance()->score_team_2 = 5;
    PhotonManager::Instance()->SetTDMScores();
  });
  ASSERT_TRUE(rig.PumpUntil([&] {
    const engine::Room* room = rig[1].client().currentRoom();
    return room != nullptr && room->customProperties().Find(MatchProtocol::kTeam2ScoreKey) != nullptr;
  }));
  rig.With(1, [] {
    PhotonManager::Instance()->GetTDMScores();
    EXPECT_EQ(MPGameManager::Instance()->score_team_1, 3);
    EXPECT_EQ(MPGameManager::Instance()->score_team_2, 5);
  });
  rig.With(0, [&] {
    engine::WireTable odd;
    odd.Set(MatchProtocol::kTeam1ScoreKey, engine::WireValue::OfString("9"));
    rig[0].client().currentRoom()->SetCustomProperties(odd);
  });
  rig.Pump(20);
  rig.With(1, [] {
    PhotonManager::Instance()->GetTDMScores();
    EXPECT_EQ(MPGameManager::Instance()->score_team_1, 3);
  });
}

}  // namespace
}  // namespace game::testing
