// Ping to every region of the list: reached regions get the time to the server's
// answer, silent ones stay unreached once the wait is over.

#include <gtest/gtest.h>

#include "engine/net/region_pinger.h"
#include "room_rig.h"

namespace engine::testing {
namespace {

uint16_t FreePort() {
  RoomServerConfig config;
  config.log = [](LogLevel, std::string_view) {};
  RoomServer gone(config);
  return gone.port();  // nobody listens once it is destroyed
}

TEST(RegionPinger, ReachedRegionsGetTheirRoundTripAndSilentOnesTimeOut) {
  const uint16_t silent = FreePort();
  RoomRig rig(1);
  const int peersBefore = rig.server().peerCount();
  RegionList regions;
  regions.Set({"eu", "127.0.0.1", rig.server().port()});
  regions.Set({"us", "127.0.0.1", silent});
  auto clock = std::make_shared<ManualClock>();
  RegionPinger pinger(clock);
  ASSERT_TRUE(pinger.Start(regions, 2.0));
  clock->Advance(0.025);
  ASSERT_TRUE(rig.PumpUntil([&] {
    pinger.Service();
    return pinger.PingOf("eu") >= 0;
  }));
  EXPECT_EQ(pinger.PingOf("eu"), 25);
  EXPECT_EQ(pinger.PingOf("us"), -1);
  EXPECT_FALSE(pinger.done());
  clock->Advance(2.0);
  pinger.Service();
  EXPECT_TRUE(pinger.done());
  EXPECT_EQ(pinger.PingOf("us"), -1);
  EXPECT_EQ(pinger.PingOf("mars"), -1);
  EXPECT_EQ(pinger.BestRegion(), "eu");
  // The probe leaves the server at once, without taking a player's place.
  EXPECT_TRUE(rig.PumpUntil([&] { return rig.server().peerCount() == peersBefore; }));
}

TEST(RegionPinger, TheNearestOfSeveralWinsAndARestartForgetsTheOldList) {
  RoomRig rig(1);
  RoomServerConfig config;
  config.log = [](LogLevel, std::string_view) {};
  RoomServer second(config);
  ASSERT_TRUE(second.ok());
  RegionList regions;
  regions.Set({"eu", "127.0.0.1", rig.server().port()});
  regions.Set({"asia", "127.0.0.1", second.port()});
  auto clock = std::make_shared<ManualClock>();
  RegionPinger pinger(clock);
  ASSERT_TRUE(pinger.Start(regions));
  // Only the first server answers before the clock moves on.
  ASSERT_TRUE(rig.PumpUntil([&] {
    pinger.Service();
    return pinger.PingOf("eu") >= 0;
  }));
  clock->Advance(0.040);
  ASSERT_TRUE(rig.PumpUntil([&] {
    second.Service(0);
    pinger.Service();
    return pinger.done();
  }));
  EXPECT_EQ(pinger.PingOf("eu"), 0);
  EXPECT_EQ(pinger.PingOf("asia"), 40);
  EXPECT_EQ(pinger.BestRegion(), "eu");
  RegionList other;
  other.Set({"asia", "127.0.0.1", second.port()});
  ASSERT_TRUE(pinger.Start(other));
  EXPECT_EQ(pinger.PingOf("eu"), -1);
  EXPECT_EQ(pinger.BestRegion(), "");
}

TEST(RegionPinger, ClientPingsEveryRegionOfItsSettingsOnItsFrames) {
  const uint16_t silent = FreePort();
  RoomRig rig(1);
  rig.With(0, [&](RoomClient& c) { EXPECT_FALSE(c.PingRegions()); });
  EXPECT_TRUE(rig[0].harness->Logged("Region ping: no regions known"));
  RoomClientSettings settings = rig.Settings();
  settings.regions.Set({"us", "127.0.0.1", silent});
  rig.With(0, [&](RoomClient& c) {
    c.ConnectUsingSettings(settings);
    EXPECT_TRUE(c.PingRegions(1.0));
  });
  ASSERT_TRUE(rig.PumpUntil([&] { return rig[0].client().GetRegionPing("eu") >= 0; }));
  // Frames are 20 ms apart here: the answer comes within the next frame or two.
  EXPECT_LE(rig[0].client().GetRegionPing("eu"), 40);
  EXPECT_FALSE(rig[0].client().regionPingsDone());
  ASSERT_TRUE(rig.PumpUntil([&] { return rig[0].client().regionPingsDone(); }, 100));
  EXPECT_EQ(rig[0].client().GetRegionPing("us"), -1);
  EXPECT_EQ(rig[0].client().BestRegion(), "eu");
}

}  // namespace
}  // namespace engine::testing
