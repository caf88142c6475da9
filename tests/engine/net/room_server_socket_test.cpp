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
  EXPECT_EQ(rig.server().stats().messagesIn, static_cast<uint64_t>(kPings + 1)) << "the pings and the hello";
  ASSERT_TRUE(rig.PumpUntil([&] {
    raw.Service();
    return std::count_if(raw.received.begin(), raw.received.end(), [](const NetMessage& m) { return m.op == NetOp::Pong; }) == kPings;
  }));
}

TEST(RoomServerSocket, MorePlayersThanOneHostTakesShareThePort) {
  RoomServerConfig config = Quiet(256 * 1024);
  config.maxPeers = 5000;
  RoomRig rig(3, config);
  ASSERT_TRUE(rig.server().ok());
  EXPECT_EQ(rig.server().hostCount(), 2);
  for (size_t i = 0; i < 3; ++i) ASSERT_TRUE(rig.Connect(i));
  RoomOptions options;
  options.maxPlayers = 3;
  rig.With(0, [&](RoomClient& c) { c.CreateRoom("shared", options); });
  ASSERT_TRUE(rig.PumpUntil([&] { return rig[0].recorder.Heard("joined"); }));
  for (size_t i = 1; i < 3; ++i) {
    rig.With(i, [](RoomClient& c) { c.JoinRoom("shared"); });
    ASSERT_TRUE(rig.PumpUntil([&] { return rig[i].recorder.Heard("joined"); }));
  }
  EXPECT_TRUE(rig.PumpUntil([&] { return rig[0].recorder.Heard("entered 2") && rig[0].recorder.Heard("entered 3"); }));
}

TEST(RoomServerSocket, AFullServerTurnsTheNextPlayerAway) {
  RoomServerConfig config = Quiet(256 * 1024);
  config.maxPeers = 2;
  RoomRig rig(0, config);
  RawPeer first(rig, rig.server().port());
  RawPeer second(rig, rig.server().port());
  ASSERT_TRUE(first.connected());
  ASSERT_TRUE(second.connected());
  RawPeer third(rig, rig.server().port());
  EXPECT_TRUE(rig.PumpUntil([&] {
    third.Service();
    return third.dropped();
  }));
  EXPECT_EQ(third.dropReason(), static_cast<uint32_t>(NetKick::Full));
  EXPECT_EQ(rig.server().peerCount(), 2);
}

// ENet hands a connection over the moment it reads one; a storm of joins must still be
// taken in one service, not one join a service.
TEST(RoomServerSocket, AStormOfConnectionsIsTakenInOneService) {
  RoomServer server(Quiet(256 * 1024));
  ASSERT_TRUE(server.ok());
  EnetLibrary library;
  constexpr int kPeers = 40;
  ENetHost* client = enet_host_create(nullptr, kPeers, 2, 0, 0);
  ASSERT_NE(client, nullptr);
  ENetAddress address{};
  enet_address_set_host_ip(&address, "127.0.0.1");
  address.port = server.port();
  for (int i = 0; i < kPeers; ++i) ASSERT_NE(enet_host_connect(client, &address, 2, 0), nullptr);
  enet_host_flush(client);
  const auto drainClient = [&] {
    int connects = 0;
    ENetEvent event;
    while (enet_host_service(client, &event, 0) > 0) connects += event.type == ENET_EVENT_TYPE_CONNECT ? 1 : 0;
    enet_host_flush(client);
    return connects;
  };
  // The requests, then the answers and the client's acknowledgements, then the joins.
  int clientConnects = 0;
  for (int i = 0; i < 200 && clientConnects < kPeers; ++i) {
    server.Service(1);
    clientConnects += drainClient();
  }
  ASSERT_EQ(clientConnects, kPeers);
  server.Service(5);
  EXPECT_EQ(server.peerCount(), kPeers) << "every acknowledged join in one service";
  enet_host_destroy(client);
}

}  // namespace
}  // namespace engine::testing
