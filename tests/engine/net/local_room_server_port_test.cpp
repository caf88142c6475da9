// The in-game room server on an exact port: a taken port is reported, never swapped for
// another one, so that the caller can meet whoever holds it.

#include <gtest/gtest.h>

#include <memory>

#include "engine/core/core.h"
#include "engine/net/local_room_server.h"
#include "engine/net/room_server.h"
#include "engine/testing/harness.h"

namespace engine::testing {
namespace {

TEST(LocalRoomServer, StartOnTakesExactlyThePortOrNothing) {
  Harness h({.seed = 1, .echoLog = false});
  RoomServerConfig config;
  config.log = [](LogLevel, std::string_view) {};
  auto holder = std::make_unique<RoomServer>(config);
  ASSERT_TRUE(holder->ok());
  const uint16_t port = holder->port();

  LocalRoomServer& local = h.engine().Module<LocalRoomServer>();
  EXPECT_FALSE(local.StartOn(port));
  EXPECT_EQ(local.server(), nullptr);

  holder.reset();
  ASSERT_TRUE(local.StartOn(port));
  ASSERT_NE(local.server(), nullptr);
  EXPECT_EQ(local.server()->port(), port);
}

}  // namespace
}  // namespace engine::testing
