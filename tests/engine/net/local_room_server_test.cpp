// The in-game room server: started when no region server is configured and serviced
// by the frame, so a client of the same instance reaches it with no other program.

#include <gtest/gtest.h>

#include "engine/core/core.h"
#include "engine/net/local_room_server.h"
#include "engine/net/room_client.h"
#include "engine/testing/harness.h"

namespace engine::testing {
namespace {

TEST(LocalRoomServer, StandsInForMissingRegionsAndServesAClientThroughTheFrame) {
  Harness h({.seed = 1, .echoLog = false});
  h.engine().RegisterScene(0, "Only", [](Scene&) {});
  h.engine().LoadSceneNow(0);
  LocalRoomServer& local = h.engine().Module<LocalRoomServer>();

  RoomClientSettings configured;
  configured.regions.Set({"eu", "192.0.2.1", 5055});
  EXPECT_TRUE(local.StartIfNoServer(configured, {"eu"}));
  EXPECT_EQ(local.server(), nullptr);  // a configured server is left alone

  RoomClientSettings settings;
  ASSERT_TRUE(local.StartIfNoServer(settings, {"eu", "us"}));
  ASSERT_NE(local.server(), nullptr);
  const uint16_t port = local.server()->port();
  EXPECT_TRUE(h.Logged("Local room server on 127.0.0.1:" + std::to_string(port)));
  for (const char* code : {"eu", "us"}) {
    const RegionEntry* entry = settings.regions.Find(code);
    ASSERT_NE(entry, nullptr) << code;
    EXPECT_EQ(entry->host, "127.0.0.1");
    EXPECT_EQ(entry->port, port);
  }

  RoomClient& client = h.engine().Module<RoomClient>();
  ASSERT_TRUE(client.ConnectUsingSettings(settings));
  for (int i = 0; i < 500 && !client.IsConnected(); ++i) h.Step(1, 0.02);
  EXPECT_TRUE(client.IsConnected());
  EXPECT_EQ(local.server()->peerCount(), 1);
}

}  // namespace
}  // namespace engine::testing
