// Connecting on the booted games: the first arrival lands in the multiplayer menu with
// the ping and the region label, region changes (out of the table, on the current
// region, to a region that does not answer), the timers of each arrival, the reset of
// the match properties, and two games on one machine meeting on the room server inside
// one of them.

#include <gtest/gtest.h>

#include <regex>
#include <string>

#include "engine/core/core.h"
#include "engine/net/local_room_server.h"
#include "engine/net/room_teams.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "game/multiplayer/dev_tools.h"
#include "game/multiplayer/match_protocol.h"
#include "game/multiplayer/region_manager.h"
#include "game/ui/menu_ui.h"
#include "match_rig.h"

namespace game::testing {
namespace {

engine::Transform* Rows(MPMenuUI& menu) {
  return menu.GetComponent<RegionManager>()->dropDown->GetChild(1);
}
std::string RegionLabel(MPMenuUI& menu) {
  return menu.GetComponent<RegionManager>()->dropDown->GetChild(0)->gameObject()->GetComponent<engine::Text>()->text();
}
bool Shown(const engine::Ref<engine::GameObject>& o) { return o && o->activeSelf(); }

TEST(Connection, FirstArrivalLandsInTheMenuWithPingAndRegionLabel) {
  MatchRig rig(1);
  MatchRig::Game& a = rig[0];
  rig.With(0, [] {
    engine::GameObject* menu = engine::GameObject::Find("MainMenu");
    ASSERT_NE(menu, nullptr);
    menu->GetComponent<MenuUI>()->PlayMultiplayer();
  });
  ASSERT_TRUE(rig.PumpUntil([&] { return a.ActiveIndex() == 7 && a.menu() != nullptr; }));
  EXPECT_EQ(a.photon().GetRegion(), "eu");
  rig.Pump(80);  // the first ping refresh after 1 s, then every 0.5 s
  MPMenuUI& menu = *a.menu();
  const std::string ping = menu.pingTxt->text();
  std::smatch m;
  ASSERT_TRUE(std::regex_match(ping, m, std::regex("([0-9]+)ms - eu"))) << ping;
  const engine::Image* icon = menu.pingTxt->transform()->parent()->GetChild(0)->gameObject()->GetComponent<engine::Image>();
  EXPECT_EQ(icon->color, PhotonManager::PingColor(std::stoi(m[1])));
  EXPECT_TRUE(menu.pingTxt->transform()->parent()->gameObject()->activeSelf());
  EXPECT_EQ(RegionLabel(menu), "Europe");
  EXPECT_FALSE(menu.disconnectWIndow->activeSelf());  // the menu found the connection
  engine::Transform* rows = Rows(menu);
  ASSERT_EQ(rows->childCount(), 5);
  for (int i = 0; i < 5; ++i) {
    const auto* row = rows->GetChild(i)->gameObject();
    EXPECT_EQ(row->GetComponent<engine::Image>()->color == engine::Color::red(), i == 1) << i;
    EXPECT_EQ(row->transform()->GetChild(0)->gameObject()->GetComponent<engine::Text>()->text(),
              RegionManager::kRegions[i].label);
  }
  rig.With(0, [] { EXPECT_EQ(DevTools::Instance()->infoTxt->text(), "Total Players in server: 1"); });
}

struct PingCase {
  int ms;
  engine::Color color;
};
TEST(Connection, PingColourChangesAboveItsBoundaries) {
  const PingCase cases[] = {{0, engine::Color::green()},    {120, engine::Color::green()}, {121, engine::Color::yellow()},
                            {300, engine::Color::yellow()}, {301, engine::Color::red()},   {5000, engine::Color::red()}};
  for (const PingCase& c : cases) EXPECT_EQ(PhotonManager::PingColor(c.ms), c.color) << c.ms;
}

struct LabelCase {
  const char* code;
  int row;
};
TEST(Connection, RegionCodesAreLabelledByTheFirstTableCodeTheyContain) {
  const LabelCase cases[] = {{"us", 0},     {"eu", 1},   {"asia", 2}, {"ru", 3},  {"in", 4},
                             {"useu", 0},   {"euin", 1}, {"xx", -1},  {"", -1},   {"usa-east", 0}};
  for (const LabelCase& c : cases) EXPECT_EQ(RegionManager::RowOf(c.code), c.row) << c.code;
  EXPECT_STREQ(RegionManager::CodeOf(7), "eu");
  EXPECT_STREQ(RegionManager::CodeOf(-1), "eu");
  EXPECT_STREQ(RegionManager::CodeOf(2), "asia");
}

TEST(Connection, RegionChangesOutOfTheTableOnTheCurrentRegionAndBack) {
  MatchRig rig(1);
  MatchRig::Game& a = rig[0];
  ASSERT_TRUE(rig.Connect(0));
  MPMenuUI& menu = *a.menu();
  RegionManager& regions = *menu.GetComponent<RegionManager>();

  // The region in use (and any index past the table, which means Europe) does nothing.
  for (int index : {1, 7}) {
    rig.With(0, [&] { regions.ConnectToRegion(index); });
    EXPECT_TRUE(a.client().IsConnected());
    EXPECT_FALSE(Shown(menu.serverLoadingBar));
  }
  a.harness->ClearLog();
  rig.With(0, [&] { regions.ConnectToRegion(0); });
  EXPECT_TRUE(Shown(menu.serverLoadingBar));
  ASSERT_TRUE(rig.PumpUntil([&] { return a.client().IsConnected() && a.photon().GetRegion() == "us"; }));
  rig.Pump(2);
  EXPECT_TRUE(a.Logged("Changing server"));
  EXPECT_FALSE(Shown(menu.serverLoadingBar));
  EXPECT_FALSE(Shown(menu.disconnectWIndow));
  EXPECT_FALSE(a.photon().changingServer);
  EXPECT_EQ(RegionLabel(menu), "USA");

  rig.With(0, [&] { regions.ConnectToRegion(99); });
  ASSERT_TRUE(rig.PumpUntil([&] { return a.client().IsConnected() && a.photon().GetRegion() == "eu"; }));
  EXPECT_EQ(a.ActiveIndex(), 7);
}

// A region change whose new connection fails ends on the disconnection window, not
// behind the connecting bar for good.
TEST(Connection, ARegionThatDoesNotAnswerShowsTheDisconnectionWindow) {
  const SilentPort silent;
  MatchRig::Options options = MatchRig::Games(1);
  options.elsewhere = {{"ru", silent.port()}};
  MatchRig rig(options);
  MatchRig::Game& a = rig[0];
  ASSERT_TRUE(rig.Connect(0));
  MPMenuUI& menu = *a.menu();
  rig.With(0, [&] { menu.GetComponent<RegionManager>()->ConnectToRegion(3); });
  EXPECT_TRUE(Shown(menu.serverLoadingBar));
  ASSERT_TRUE(rig.PumpUntil([&] { return Shown(menu.disconnectWIndow); }, 200));
  EXPECT_FALSE(Shown(menu.serverLoadingBar));
  EXPECT_FALSE(a.photon().changingServer);
  EXPECT_FALSE(a.client().IsConnected());
  EXPECT_FALSE(menu.pingTxt->transform()->parent()->gameObject()->activeSelf());

  // The reconnect goes back to the region that last answered.
  rig.With(0, [&] { menu.TryReconnecting(); });
  EXPECT_TRUE(menu.IsInvoking("AnimateConnectingText"));
  ASSERT_TRUE(rig.PumpUntil([&] { return a.client().IsConnected(); }));
  EXPECT_EQ(a.photon().GetRegion(), "eu");
  rig.Pump(2);
  EXPECT_FALSE(Shown(menu.disconnectWIndow));
  EXPECT_FALSE(Shown(menu.serverLoadingBar));
  EXPECT_FALSE(menu.IsInvoking("AnimateConnectingText"));
}

// However often the master server is reached, the ping refreshes twice a second.
TEST(Connection, EachArrivalKeepsOnePingRefresh) {
  MatchRig rig(1);
  MatchRig::Game& a = rig[0];
  ASSERT_TRUE(rig.Connect(0));
  RegionManager& regions = *a.menu()->GetComponent<RegionManager>();
  for (int index : {0, 1, 0}) {
    rig.With(0, [&] { regions.ConnectToRegion(index); });
    ASSERT_TRUE(rig.PumpUntil([&] { return a.client().IsConnected(); }));
  }
  engine::Text& ping = *a.menu()->pingTxt;
  rig.Pump(60);
  int refreshes = 0;
  for (int i = 0; i < 100; ++i) {  // 2 s
    ping.SetText("");
    rig.Pump(1);
    refreshes += ping.text().empty() ? 0 : 1;
  }
  EXPECT_EQ(refreshes, 4);
}

// The reset scheduled on reaching the master server does not take the team of a room
// joined since; leaving a room still resets everything.
TEST(Connection, TheResetAfterArrivalSparesARoomJustJoined) {
  MatchRig rig(1);
  MatchRig::Game& a = rig[0];
  ASSERT_TRUE(rig.Connect(0));
  rig.QuickMatch(0);
  ASSERT_TRUE(rig.PumpUntil([&] { return rig.InMatch(0, 1); }));
  rig.With(0, [&] {
    ASSERT_TRUE(a.engine().Module<engine::RoomTeams>().JoinTeam(1));
    engine::WireTable kills;
    kills.Set(MatchProtocol::kKillsKey, engine::WireValue::OfInt(3));
    a.client().localPlayer().SetCustomProperties(kills);
  });
  rig.Pump(120);  // past the 2 s after the arrival
  const engine::WireTable& mine = a.client().localPlayer().customProperties();
  EXPECT_EQ(MatchProtocol::ReadByte(mine, MatchProtocol::kTeamKey), std::optional<uint8_t>(1));

  rig.With(0, [&] { a.client().LeaveRoom(); });
  ASSERT_TRUE(rig.PumpUntil([&] { return !a.client().inRoom() && a.ActiveIndex() == 7; }));
  const engine::WireTable& after = a.client().localPlayer().customProperties();
  EXPECT_EQ(after.Find(MatchProtocol::kTeamKey), nullptr);
  for (const char* key : {MatchProtocol::kKillsKey, MatchProtocol::kDeathsKey, MatchProtocol::kKillStreakKey}) {
    EXPECT_EQ(MatchProtocol::ReadInt(after, key), std::optional<int32_t>(0)) << key;
  }
}

// Two games on one machine with no regions file: the first serves on the port, the
// second finds it taken and meets the first there.
TEST(Connection, TwoGamesOnOneMachineMeetOnTheFirstOnesServer) {
  const uint16_t port = UnusedLoopbackPort();
  MatchRig::Options options = MatchRig::Games(2);
  options.inProcess = true;
  options.inProcessPort = port;
  MatchRig rig(options);
  ASSERT_TRUE(rig.Connect(0));
  ASSERT_TRUE(rig.Connect(1));
  EXPECT_TRUE(rig[0].Logged("Local room server on 127.0.0.1:" + std::to_string(port)));
  EXPECT_TRUE(rig[1].Logged("PhotonManager: port " + std::to_string(port) + " is taken; trying the room server there"));
  EXPECT_EQ(rig[1].engine().Module<engine::LocalRoomServer>().server(), nullptr);
  rig.QuickMatch(0);
  ASSERT_TRUE(rig.PumpUntil([&] { return rig.InMatch(0, 1); }));
  rig.QuickMatch(1);
  EXPECT_TRUE(rig.PumpUntil([&] { return rig.InMatch(0, 2) && rig.InMatch(1, 2); }));
}

// The game that served goes: the other one, reconnecting, serves on the port itself.
TEST(Connection, WhenTheServingGameQuitsTheOtherServesOnReconnect) {
  const uint16_t port = UnusedLoopbackPort();
  MatchRig::Options options = MatchRig::Games(2);
  options.inProcess = true;
  options.inProcessPort = port;
  MatchRig rig(options);
  ASSERT_TRUE(rig.Connect(0));
  ASSERT_TRUE(rig.Connect(1));
  MatchRig::Game& b = rig[1];
  rig.Quit(0);
  ASSERT_TRUE(rig.PumpUntil([&] { return !b.client().IsConnected() && b.menu() != nullptr && b.menu()->disconnectWIndow->activeSelf(); }, 2000));
  rig.With(1, [&] { b.menu()->TryReconnecting(); });
  ASSERT_TRUE(rig.PumpUntil([&] { return b.client().IsConnected(); }, 400));
  const engine::RoomServer* own = b.engine().Module<engine::LocalRoomServer>().server();
  ASSERT_NE(own, nullptr);
  EXPECT_EQ(own->port(), port);
}

// When what holds the port is no room server, the game serves on another port itself.
TEST(Connection, APortHeldByNoRoomServerStartsAnotherServer) {
  const SilentPort silent;
  MatchRig::Options options = MatchRig::Games(1);
  options.inProcess = true;
  options.inProcessPort = silent.port();
  MatchRig rig(options);
  ASSERT_TRUE(rig.Connect(0));
  const engine::RoomServer* own = rig[0].engine().Module<engine::LocalRoomServer>().server();
  ASSERT_NE(own, nullptr);
  EXPECT_NE(own->port(), silent.port());
  EXPECT_EQ(rig[0].photon().GetRegion(), "eu");
}

}  // namespace
}  // namespace game::testing
