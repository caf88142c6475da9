// Batched socket calls under ENet: an adopted socket's datagrams leave in one call with
// their bytes and addresses intact, are read many a call and handed over one by one in
// order, a socket not adopted is served a call a datagram, and a room server's tick
// reaches many peers in one call.

#include <gtest/gtest.h>

#include <poll.h>

#include <arpa/inet.h>
#include <enet/enet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstring>
#include <vector>

#include "engine/net/batched_udp.h"
#include "engine/net/enet_library.h"
#include "engine/net/room_server.h"

namespace engine {
namespace {

/// A non-blocking UDP socket bound to a free loopback port.
struct UdpSocket {
  // Stays -1 until the constructor opens the socket.
  int fd = -1;
  uint16_t port = 0;
  UdpSocket() {
    fd = socket(AF_INET, SOCK_DGRAM | SOCK_NONBLOCK, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // The port was left at zero, which asks the system to choose a free one. If binding fails,
    // `port` stays 0.
    if (bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0) return;
    socklen_t length = sizeof a;
    // Reads back the port that was chosen, which is known only after the bind.
    getsockname(fd, reinterpret_cast<sockaddr*>(&a), &length);
    port = ntohs(a.sin_port);
  }
  ~UdpSocket() {
    // Released before closing, because once closed the same descriptor number can be given to a
    // new socket, which must not inherit batching state. Sockets that were never adopted come
    // through here too.
    BatchedUdp::Release(fd);
    close(fd);
  }
  ENetAddress address() const {
    ENetAddress a{};
    // ENet keeps the host in network byte order but the port in the machine's own order, so only
    // the host is converted.
    a.host = htonl(INADDR_LOOPBACK);
    a.port = port;
    return a;
  }
  /// Waits for a datagram (woken by its arrival, at most `waitMs`); its bytes, or empty.
  std::vector<uint8_t> Read(int waitMs = 200) const {
    pollfd ready{fd, POLLIN, 0};
    // Zero means the wait ran out and a negative value means it failed; both come back as no
    // bytes.
    if (poll(&ready, 1, waitMs) <= 0) return {};
    std::vector<uint8_t> bytes(8192);
    const ssize_t got = recv(fd, bytes.data(), bytes.size(), MSG_DONTWAIT);
    if (got < 0) return {};
    // Cut to the length received, so callers can check the size of the datagram. One with no
    // payload looks the same as a timeout.
    bytes.resize(static_cast<size_t>(got));
    return bytes;
  }
};

TEST(BatchedUdp, QueuedDatagramsLeaveTogetherWithTheirBytes) {
  EnetLibrary library;
  UdpSocket sender;
  UdpSocket receiver;
  ASSERT_TRUE(BatchedUdp::Adopt(sender.fd));
  // The counters are shared by the whole process, so tests compare a before and an after instead
  // of absolute values.
  const BatchedUdp::Counters before = BatchedUdp::counters();
  const ENetAddress to = receiver.address();
  // ENet hands a datagram over as its header and the command bytes in several pieces.
  for (uint8_t n = 0; n < 10; ++n) {
    uint8_t head[2] = {0xAB, n};
    uint8_t body[300];
    std::memset(body, n, sizeof body);
    ENetBuffer parts[2] = {{head, sizeof head}, {body, sizeof body}};
    // The call reports 2 + 300 = 302 bytes as sent although the datagram is only queued, so the
    // caller sees an ordinary send.
    ASSERT_EQ(enet_socket_send(sender.fd, &to, parts, 2), 302);
  }
  // Nothing is expected, so the wait is kept to 5 ms.
  EXPECT_TRUE(receiver.Read(5).empty()) << "held until the flush";
  BatchedUdp::Flush(sender.fd);
  const BatchedUdp::Counters after = BatchedUdp::counters();
  EXPECT_EQ(after.datagramsSent - before.datagramsSent, 10u);
  EXPECT_EQ(after.sendCalls - before.sendCalls, 1u);
  for (uint8_t n = 0; n < 10; ++n) {
    const std::vector<uint8_t> got = receiver.Read();
    ASSERT_EQ(got.size(), 302u) << int(n);
    EXPECT_EQ(got[0], 0xAB);
    EXPECT_EQ(got[1], n) << "in order";
    // The last byte comes from the second piece, so both pieces were joined into one datagram, and
    // the bytes were copied: `head` and `body` were gone before the flush.
    EXPECT_EQ(got[301], n);
  }
}

TEST(BatchedUdp, DatagramsAreReadManyACallAndHandedOverInOrder) {
  EnetLibrary library;
  UdpSocket server;
  UdpSocket client;
  ASSERT_TRUE(BatchedUdp::Adopt(server.fd));
  sockaddr_in to{};
  to.sin_family = AF_INET;
  to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  to.sin_port = htons(server.port);
  constexpr int kCount = 100;
  for (int n = 0; n < kCount; ++n) {
    // Each datagram has its own length and fill: number 5 is 25 bytes of value 5. A lost, swapped
    // or merged one shows at once.
    std::vector<uint8_t> bytes(20 + n, static_cast<uint8_t>(n));
    ASSERT_EQ(sendto(client.fd, bytes.data(), bytes.size(), 0, reinterpret_cast<sockaddr*>(&to), sizeof to),
              static_cast<ssize_t>(bytes.size()));
  }
  // Over ENet's largest datagram: refused, the rest still come.
  std::vector<uint8_t> huge(BatchedUdp::kMaxDatagram + 100, 9);
  sendto(client.fd, huge.data(), huge.size(), 0, reinterpret_cast<sockaddr*>(&to), sizeof to);
  // A value outside the fills 0 to 99, so this closing datagram cannot be taken for one of the
  // hundred.
  uint8_t last = 200;
  sendto(client.fd, &last, 1, 0, reinterpret_cast<sockaddr*>(&to), sizeof to);

  // Everything is already waiting in the socket, so the calls counted from here measure how many
  // datagrams each one fetches.
  const BatchedUdp::Counters before = BatchedUdp::counters();
  std::vector<uint8_t> buffer(4096);
  ENetBuffer into{buffer.data(), buffer.size()};
  for (int n = 0; n < kCount; ++n) {
    ENetAddress from{};
    const int got = enet_socket_receive(server.fd, &from, &into, 1);
    ASSERT_EQ(got, 20 + n);
    EXPECT_EQ(buffer[0], static_cast<uint8_t>(n));
    EXPECT_EQ(from.port, client.port);
    EXPECT_EQ(from.host, htonl(INADDR_LOOPBACK));
    if (n == 0) {
      // One datagram was handed over, but that call fetched more, which now wait in memory.
      EXPECT_GT(BatchedUdp::Pending(server.fd), 0u);
      // Goes in as what to wait for and comes out as what is ready. The system may see an empty
      // socket while datagrams read ahead remain, so the wait has to count those as well.
      enet_uint32 condition = ENET_SOCKET_WAIT_RECEIVE;
      EXPECT_EQ(enet_socket_wait(server.fd, &condition, 1000), 0);
      EXPECT_EQ(condition, static_cast<enet_uint32>(ENET_SOCKET_WAIT_RECEIVE)) << "what was read ahead is ready";
    }
  }
  ENetAddress from{};
  // The oversized datagram sat before this one. It is skipped within the same receive, without an
  // error or an empty result that would make the caller stop reading.
  ASSERT_EQ(enet_socket_receive(server.fd, &from, &into, 1), 1);
  EXPECT_EQ(buffer[0], 200);
  EXPECT_EQ(enet_socket_receive(server.fd, &from, &into, 1), 0) << "nothing waits";
  const BatchedUdp::Counters after = BatchedUdp::counters();
  // The hundred, the refused one and the closing one: a refused datagram still counts as received.
  EXPECT_EQ(after.datagramsReceived - before.datagramsReceived, static_cast<uint64_t>(kCount + 2));
  // 102 datagrams in at most four calls, where one call each would need over a hundred.
  EXPECT_LE(after.receiveCalls - before.receiveCalls, 4u);
}

TEST(BatchedUdp, ASocketNotAdoptedIsServedACallADatagram) {
  EnetLibrary library;
  UdpSocket plain;
  UdpSocket receiver;
  const BatchedUdp::Counters before = BatchedUdp::counters();
  const ENetAddress to = receiver.address();
  uint8_t byte = 7;
  ENetBuffer part{&byte, 1};
  ASSERT_EQ(enet_socket_send(plain.fd, &to, &part, 1), 1);
  EXPECT_EQ(receiver.Read(), std::vector<uint8_t>{7}) << "sent at once";
  ENetBuffer into{&byte, 1};
  ENetAddress from{};
  // Nothing was sent to this socket, and an empty socket gives 0, not an error.
  EXPECT_EQ(enet_socket_receive(plain.fd, &from, &into, 1), 0);
  const BatchedUdp::Counters after = BatchedUdp::counters();
  // The counters cover the batched path alone, so plain traffic leaves them unchanged.
  EXPECT_EQ(after.sendCalls, before.sendCalls);
  EXPECT_EQ(after.receiveCalls, before.receiveCalls);
  EXPECT_EQ(BatchedUdp::Pending(plain.fd), 0u);
}

TEST(BatchedUdp, TheRoomServerAnswersManyPeersInOneCall) {
  RoomServerConfig config;
  config.log = [](LogLevel, std::string_view) {};
  RoomServer server(config);
  ASSERT_TRUE(server.ok());
  EnetLibrary library;
  constexpr int kPeers = 12;
  // One host with twelve peer slots stands in for twelve clients; all their requests leave from
  // the same socket.
  ENetHost* client = enet_host_create(nullptr, kPeers, 2, 0, 0);
  ASSERT_NE(client, nullptr);
  ENetAddress address{};
  enet_address_set_host_ip(&address, "127.0.0.1");
  address.port = server.port();
  for (int i = 0; i < kPeers; ++i) ASSERT_NE(enet_host_connect(client, &address, 2, 0), nullptr);
  // Connecting only queues the requests. Flushing sends them without reading replies, so all
  // twelve are waiting when the server first runs.
  enet_host_flush(client);
  const BatchedUdp::Counters before = BatchedUdp::counters();
  // A single pass that does not wait must both read the requests and send the answers, since the
  // counters are read right after it.
  server.Service(0);
  const BatchedUdp::Counters after = BatchedUdp::counters();
  // Every request read and answered, in a call or two each way.
  EXPECT_EQ(after.datagramsReceived - before.datagramsReceived, static_cast<uint64_t>(kPeers));
  // A lower bound, as the server may send more than one datagram to a peer.
  EXPECT_GE(after.datagramsSent - before.datagramsSent, static_cast<uint64_t>(kPeers));
  EXPECT_LE(after.sendCalls - before.sendCalls, 2u);
  EXPECT_LE(after.receiveCalls - before.receiveCalls, 3u);
  int connects = 0;
  // Ends as soon as all twelve are connected, and otherwise after 200 rounds so a lost answer
  // cannot hang the test.
  for (int i = 0; i < 200 && connects < kPeers; ++i) {
    ENetEvent event;
    while (enet_host_service(client, &event, 1) > 0) connects += event.type == ENET_EVENT_TYPE_CONNECT ? 1 : 0;
    // The server is run in turn with the client so that it can handle what the client sends back.
    server.Service(0);
  }
  EXPECT_EQ(connects, kPeers) << "the batched answers are ENet's own";
  enet_host_destroy(client);
}

}  // namespace
}  // namespace engine
