// What the room server asks of its socket and of ENet so that streams are not lost
// under load.

#include <gtest/gtest.h>

#include <algorithm>

#include "room_rig.h"

namespace engine::testing {
namespace {

RoomServerConfig Quiet(int socketBufferBytes) {
  RoomServerConfig config;
  config.socketBufferBytes = socketBufferBytes;
  config.log = [](LogLevel, std::string_view) {};
  return config;
}

TEST(RoomServerSocket, ReceiveBufferFollowsTheConfig) {
  RoomServer small(Quiet(64 * 1024));
  RoomServer large(Quiet(1024 * 1024));
  ASSERT_TRUE(small.ok());
  ASSERT_TRUE(large.ok());
  // The kernel may double or cap what it grants, never go below a modest request.
  EXPECT_GE(small.receiveBufferBytes(), 64 * 1024);
  EXPECT_GT(large.receiveBufferBytes(), small.receiveBufferBytes());
}

TEST(RoomServerSocket, NotListeningReportsNoBuffer) {
  RoomServer first(Quiet(1024 * 1024));
  ASSERT_TRUE(first.ok());
  RoomServerConfig config = Quiet(1024 * 1024);
  config.port = first.port();  // taken
  RoomServer server(config);
  ASSERT_FALSE(server.ok());
  EXPECT_EQ(server.receiveBufferBytes(), 0);
}

TEST(RoomServerSocket, PeersAreToldNotToThrottleStreams) {
  RoomRig rig(1);
  RawPeer raw(rig, rig.server().port());
  ASSERT_TRUE(raw.connected());
  // ENet starts every peer dropping unreliable packets when the round trip grows; the
  // server's throttle settings reach the peer as a command.
  EXPECT_TRUE(rig.PumpUntil([&] {
    raw.Service();
    return raw.peer().packetThrottleDeceleration == 0;
  }));
  EXPECT_EQ(raw.peer().packetThrottle, static_cast<enet_uint32>(ENET_PEER_DEFAULT_PACKET_THROTTLE));
}

TEST(RoomServerSocket, OneServiceHandlesEveryWaitingDatagramPastOneReadBatch) {
  RoomRig rig(1);
  RawPeer raw(rig, rig.server().port());
  ASSERT_TRUE(raw.connected());
  const auto S = [](const char* s) { return WireValue::OfString(s); };
  raw.Send(NetMessage::Make(NetOp::Hello, {S("test-app"), S("1.0"), S("pinger")}));
  ASSERT_TRUE(rig.PumpUntil([&] {
    raw.Service();
    return raw.Got(NetOp::Welcome);
  }));
  // Each send is its own datagram: more than ENet reads in one go.
  constexpr int kPings = 300;
  for (int i = 0; i < kPings; ++i) raw.Send(NetMessage::Make(NetOp::Ping, {WireValue::OfInt(i)}));
  EXPECT_EQ(rig.server().Service(0), kPings);
  ASSERT_TRUE(rig.PumpUntil([&] {
    raw.Service();
    return std::count_if(raw.received.begin(), raw.received.end(), [](const NetMessage& m) { return m.op == NetOp::Pong; }) == kPings;
  }));
}

}  // namespace
}  // namespace engine::testing
