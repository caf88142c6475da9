// Load generator for the room server: forks a server (ours, or a bare UDP relay for
// comparison) on a free loopback port, puts players in rooms of ten that each stream
// state at a fixed rate, and reports delivery, one-way latency, the server's datagrams
// and messages in and out a second and its CPU. Loopback only; bounded in players and
// seconds.
//
// Every player sends at its own random phase, as real phones do; --schedule aligned
// spreads the players evenly by index instead, so that a room's ten speak within a
// fraction of a millisecond of each other (the old, flattering schedule).
//
// The relay packs each player's messages into one datagram a send tick, as the room
// server does, on recvmmsg/sendmmsg, with nothing else: no connections, reliability,
// rooms or checks. Both wake at the starts of their send slots, a cycle apart at least.
// The two at the same tick give the fair ratio.
//
// Players are spread over several threads so that the generator is not what delays
// delivery; --server-cpu pins the server to one core and keeps the players off it.
//
//   cmake -S . -B build/release -G Ninja -DCMAKE_BUILD_TYPE=Release -DZANTRIO_BUILD_BENCH=ON
//   cmake --build build/release --target bench_room_load
//   build/release/bench/bench_room_load [--players N] [--room-size 10] [--rate 200] [--seconds 10]
//       [--mode room|relay|both] [--tick-ms 33] [--schedule random|aligned] [--server-cpu C] [--server-fifo 1]
//       [--threads T] [--socket-buffer BYTES] [--cycle-us MICROS] [--seed S] [--relay-batch 1..64]
#include <arpa/inet.h>
#include <enet/enet.h>
#include <netinet/in.h>
#include <sched.h>
#include <signal.h>
#include <sys/epoll.h>
#include <sys/mman.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <random>
#include <sstream>
#include <string>
#include <thread>
#include <unordered_map>
#include <vector>

#include "engine/net/enet_library.h"
#include "engine/net/net_bundle.h"
#include "engine/net/net_message.h"
#include "engine/net/room_server.h"
#include "engine/net/service_cycle.h"

namespace {

using Clock = std::chrono::steady_clock;
const Clock::time_point kStart = Clock::now();

int32_t NowMicros() {
  return static_cast<int32_t>(std::chrono::duration_cast<std::chrono::microseconds>(Clock::now() - kStart).count());
}
double Seconds() { return std::chrono::duration<double>(Clock::now() - kStart).count(); }

volatile sig_atomic_t stopServer = 0;
void OnTerm(int) { stopServer = 1; }

struct Options {
  int players = 2000;
  int roomSize = 10;
  int rate = 200;  // messages per room per second
  double seconds = 10;
  bool relay = false;
  bool aligned = false;
  int tickMs = 33;
  int serverCpu = -1;
  bool serverFifo = false;  // real-time priority for the server, when other work shares its core
  int threads = 0;        // 0: one per 250 players, at most 12
  int socketBuffer = -1;  // server's socket buffers; below zero: the room server's default
  int cycleMicros = 1000;  // both servers' service cycle
  unsigned seed = 1;
  int relayBatch = 64;  // datagrams a recvmmsg/sendmmsg call of the relay; 1 is a call a datagram, as ENet
};

/// What the server process counts, in memory shared with the generator.
struct ServerCounters {
  std::atomic<uint64_t> datagramsIn{0};
  std::atomic<uint64_t> datagramsOut{0};
  std::atomic<uint64_t> messagesIn{0};
  std::atomic<uint64_t> messagesOut{0};
  std::atomic<uint64_t> replaced{0};
  std::atomic<uint64_t> wakes{0};
};
ServerCounters* counters = nullptr;

void PinTo(int cpu) {
  cpu_set_t set;
  CPU_ZERO(&set);
  CPU_SET(cpu, &set);
  sched_setaffinity(0, sizeof set, &set);
}

void PinAwayFrom(int cpu) {
  cpu_set_t set;
  CPU_ZERO(&set);
  if (sched_getaffinity(0, sizeof set, &set) != 0) return;
  CPU_CLR(cpu, &set);
  sched_setaffinity(0, sizeof set, &set);
}

// --- the bare relay ---

constexpr size_t kRelayMaxMessage = 64;
constexpr size_t kRelayDatagram = 1400;
constexpr size_t kRelaySlots = 32;
constexpr int kRelayBatch = 64;
constexpr uint8_t kRelayJoin = 'J';
constexpr uint8_t kRelayJoined = 'K';

struct RelayPeer {
  sockaddr_in address{};
  int room = 0;
  struct Entry {
    uint32_t sender;
    uint8_t length;
    std::array<uint8_t, kRelayMaxMessage> bytes;
  };
  std::vector<Entry> queue;
  bool scheduled = false;
};

uint64_t AddressKey(const sockaddr_in& a) {
  return (static_cast<uint64_t>(a.sin_addr.s_addr) << 16) | a.sin_port;
}

// A datagram is one message from a player; to a player, a datagram holds a tick's
// messages, each a length byte and its bytes. A newer message of the same sender
// replaces an unsent one, as a newer stream of a view does in the room server.
void RunRelay(int portPipe, int tickMs, int cycleMicros, int socketBuffer, int batch) {
  const int fd = socket(AF_INET, SOCK_DGRAM | SOCK_NONBLOCK, 0);
  const int buffer = socketBuffer >= 0 ? socketBuffer : 1024 * 1024;
  setsockopt(fd, SOL_SOCKET, SO_RCVBUF, &buffer, sizeof buffer);
  setsockopt(fd, SOL_SOCKET, SO_SNDBUF, &buffer, sizeof buffer);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  if (bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) std::_Exit(1);
  socklen_t length = sizeof address;
  getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length);
  const uint16_t port = ntohs(address.sin_port);
  if (write(portPipe, &port, sizeof port) != sizeof port) std::_Exit(1);

  std::vector<RelayPeer> peers;
  std::unordered_map<uint64_t, uint32_t> byAddress;
  std::vector<std::vector<uint32_t>> rooms;
  std::vector<uint32_t> slots[kRelaySlots];
  std::vector<uint32_t> due;

  std::array<std::array<uint8_t, 2048>, kRelayBatch> inBytes{};
  std::array<sockaddr_in, kRelayBatch> inFrom{};
  std::array<iovec, kRelayBatch> inVec{};
  std::array<mmsghdr, kRelayBatch> inMsg{};
  std::array<std::array<uint8_t, kRelayDatagram>, kRelayBatch> outBytes{};
  std::array<iovec, kRelayBatch> outVec{};
  std::array<mmsghdr, kRelayBatch> outMsg{};
  int outCount = 0;
  uint64_t datagramsIn = 0, datagramsOut = 0, messagesIn = 0, messagesOut = 0, replaced = 0, wakes = 0;

  const auto sendBatch = [&] {
    int at = 0;
    while (at < outCount) {
      const int sent = sendmmsg(fd, &outMsg[static_cast<size_t>(at)], static_cast<unsigned>(outCount - at), 0);
      if (sent <= 0) break;  // a full buffer drops the rest, as the kernel would
      at += sent;
      datagramsOut += static_cast<uint64_t>(sent);
    }
    outCount = 0;
  };
  const auto queueDatagram = [&](const sockaddr_in& to, size_t size) {
    outVec[static_cast<size_t>(outCount)] = {outBytes[static_cast<size_t>(outCount)].data(), size};
    mmsghdr& m = outMsg[static_cast<size_t>(outCount)];
    m = {};
    m.msg_hdr.msg_name = const_cast<sockaddr_in*>(&to);
    m.msg_hdr.msg_namelen = sizeof to;
    m.msg_hdr.msg_iov = &outVec[static_cast<size_t>(outCount)];
    m.msg_hdr.msg_iovlen = 1;
    if (++outCount == batch) sendBatch();
  };
  const auto flushPeer = [&](RelayPeer& p) {
    size_t size = 0;
    for (const RelayPeer::Entry& e : p.queue) {
      if (size + 1 + e.length > kRelayDatagram) {
        queueDatagram(p.address, size);
        size = 0;
      }
      uint8_t* out = outBytes[static_cast<size_t>(outCount)].data();
      out[size] = e.length;
      std::memcpy(out + size + 1, e.bytes.data(), e.length);
      size += 1 + e.length;
      ++messagesOut;
    }
    if (size > 0) queueDatagram(p.address, size);
    p.queue.clear();
  };

  const double slotSeconds = std::max(tickMs, 0) / 1000.0 / kRelaySlots;
  int64_t lastSlot = static_cast<int64_t>(Seconds() / std::max(slotSeconds, 1e-9));
  double last = Seconds();
  while (stopServer == 0) {
    // A bounded number of batches a cycle, as the room server's rounds, so that a
    // backlog does not keep the ticks from coming.
    for (int round = 0; round < 64 * kRelayBatch / batch; ++round) {
      for (size_t i = 0; i < kRelayBatch; ++i) {
        inVec[i] = {inBytes[i].data(), inBytes[i].size()};
        inMsg[i] = {};
        inMsg[i].msg_hdr.msg_name = &inFrom[i];
        inMsg[i].msg_hdr.msg_namelen = sizeof inFrom[i];
        inMsg[i].msg_hdr.msg_iov = &inVec[i];
        inMsg[i].msg_hdr.msg_iovlen = 1;
      }
      const int got = recvmmsg(fd, inMsg.data(), static_cast<unsigned>(batch), MSG_DONTWAIT, nullptr);
      if (got <= 0) break;
      datagramsIn += static_cast<uint64_t>(got);
      for (size_t i = 0; i < static_cast<size_t>(got); ++i) {
        const uint8_t* data = inBytes[i].data();
        const size_t size = inMsg[i].msg_len;
        const uint64_t key = AddressKey(inFrom[i]);
        auto it = byAddress.find(key);
        if (it == byAddress.end()) {
          if (size != 5 || data[0] != kRelayJoin) continue;
          int32_t room = 0;
          std::memcpy(&room, data + 1, sizeof room);
          if (room < 0 || room > 100000) continue;
          const auto index = static_cast<uint32_t>(peers.size());
          peers.push_back({inFrom[i], room, {}, false});
          byAddress[key] = index;
          if (rooms.size() <= static_cast<size_t>(room)) rooms.resize(static_cast<size_t>(room) + 1);
          rooms[static_cast<size_t>(room)].push_back(index);
          it = byAddress.find(key);
        }
        if (size == 5 && data[0] == kRelayJoin) {
          outBytes[static_cast<size_t>(outCount)][0] = kRelayJoined;
          queueDatagram(peers[it->second].address, 1);
          continue;
        }
        if (size == 0 || size > kRelayMaxMessage) continue;
        ++messagesIn;
        const uint32_t sender = it->second;
        for (uint32_t member : rooms[static_cast<size_t>(peers[sender].room)]) {
          if (member == sender) continue;
          RelayPeer& p = peers[member];
          RelayPeer::Entry* slot = nullptr;
          for (RelayPeer::Entry& e : p.queue) {
            if (e.sender == sender) slot = &e;
          }
          if (slot != nullptr) {
            ++replaced;
          } else {
            slot = &p.queue.emplace_back();
          }
          slot->sender = sender;
          slot->length = static_cast<uint8_t>(size);
          std::memcpy(slot->bytes.data(), data, size);
          if (!p.scheduled) {
            p.scheduled = true;
            slots[member % kRelaySlots].push_back(member);
          }
        }
      }
      if (got < batch) break;
    }
    // The peers whose slot of the tick has come, all of them without a tick.
    size_t first = 0;
    size_t count = kRelaySlots;
    if (tickMs > 0) {
      const int64_t current = static_cast<int64_t>(Seconds() / slotSeconds);
      count = static_cast<size_t>(std::clamp<int64_t>(current - lastSlot, 0, kRelaySlots));
      first = static_cast<size_t>((lastSlot + 1) % static_cast<int64_t>(kRelaySlots));
      lastSlot = current;
    }
    for (size_t i = 0; i < count; ++i) {
      due.swap(slots[(first + i) % kRelaySlots]);
      for (uint32_t index : due) {
        peers[index].scheduled = false;
        flushPeer(peers[index]);
      }
      due.clear();
    }
    sendBatch();
    counters->datagramsIn = datagramsIn;
    counters->datagramsOut = datagramsOut;
    counters->messagesIn = messagesIn;
    counters->messagesOut = messagesOut;
    counters->replaced = replaced;
    counters->wakes = ++wakes;
    // Woken as the room server is: at the start of a slot, at least a cycle on.
    const double now = Seconds();
    last = engine::ServiceCycle::NextWake(last, now, cycleMicros / 1e6, tickMs > 0 ? slotSeconds : 0.0, 0.0);
    if (last > now) std::this_thread::sleep_for(std::chrono::duration<double>(last - now));
  }
  close(fd);
  std::_Exit(0);
}

// --- the room server ---

void RunRoomServer(int portPipe, const Options& o) {
  engine::RoomServerConfig config;
  // Room to spare: the kernel spreads players over the hosts sharing the port unevenly.
  config.maxPeers = static_cast<size_t>(o.players);
  if (o.socketBuffer >= 0) config.socketBufferBytes = o.socketBuffer;
  config.sendTickMs = o.tickMs;
  config.address = "127.0.0.1";
  config.port = 0;
  config.log = [](engine::LogLevel level, std::string_view text) {
    if (level != engine::LogLevel::Info) std::fprintf(stderr, "server: %.*s\n", static_cast<int>(text.size()), text.data());
  };
  engine::RoomServer server(config);
  const uint16_t port = server.port();
  if (write(portPipe, &port, sizeof port) != sizeof port) std::_Exit(1);
  server.Run(
      [&] {
        const engine::RoomServerStats& s = server.stats();
        counters->datagramsIn = s.datagramsIn;
        counters->datagramsOut = s.datagramsOut;
        counters->messagesIn = s.messagesIn;
        counters->messagesOut = s.messagesOut;
        counters->replaced = s.streamsReplaced;
        counters->wakes = s.services;
        return stopServer != 0;
      },
      std::chrono::microseconds(o.cycleMicros));
  const engine::RoomServerStats& stats = server.stats();
  if (stats.throttled > 0) std::fprintf(stderr, "server: %llu throttled\n", static_cast<unsigned long long>(stats.throttled));
  std::_Exit(0);
}

struct CpuTimes {
  double user = 0;
  double system = 0;
};

CpuTimes ProcessCpu(pid_t pid) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
  std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  const size_t close = text.rfind(')');
  if (close == std::string::npos) return {};
  std::istringstream fields(text.substr(close + 2));
  std::string skip;
  for (int i = 0; i < 11; ++i) fields >> skip;  // state .. cmajflt
  unsigned long utime = 0, stime = 0;
  fields >> utime >> stime;
  const auto tick = static_cast<double>(sysconf(_SC_CLK_TCK));
  return {static_cast<double>(utime) / tick, static_cast<double>(stime) / tick};
}

// A UDP counter of the kernel ("RcvbufErrors"), machine-wide.
long long UdpCounter(const std::string& name) {
  std::ifstream in("/proc/net/snmp");
  std::string line;
  std::vector<std::string> names;
  while (std::getline(in, line)) {
    if (line.rfind("Udp:", 0) != 0) continue;
    std::istringstream fields(line.substr(4));
    std::vector<std::string> row{std::istream_iterator<std::string>(fields), std::istream_iterator<std::string>()};
    if (names.empty()) {
      names = row;
      continue;
    }
    for (size_t i = 0; i < names.size() && i < row.size(); ++i) {
      if (names[i] == name) return std::atoll(row[i].c_str());
    }
  }
  return -1;
}

// --- the players ---

struct Player {
  ENetPeer* peer = nullptr;  // room mode
  int socket = -1;           // relay mode
  int room = 0;
  bool connected = false;
  bool inRoom = false;
  int32_t viewId = 0;
  int objectsSeen = 0;  // the others' avatars: the room is set up when all are here
};

/// What one thread observed while measuring.
struct Stats {
  std::vector<int32_t> latencies;  // microseconds
  uint64_t delivered = 0;
  uint64_t sent = 0;
  uint64_t expected = 0;  // deliveries the sent messages should make
  bool measuring = false;
  double worstGap = 0;  // longest time between two passes over its players, seconds
};

engine::NetMessage StreamMessage(int32_t viewId) {
  using engine::WireValue;
  return engine::NetMessage::Make(engine::NetOp::Stream,
                                  {WireValue::OfInt(viewId), WireValue::OfInt(NowMicros()), WireValue::OfFloat(0.5f),
                                   WireValue::OfFloat(-1.0f), WireValue::OfFloat(100.0f), WireValue::OfFloat(90.0f)});
}

struct Load {
  Options options;
  std::vector<ENetHost*> hosts;
  std::vector<int> epolls;  // relay mode: one a thread
  std::vector<Player> players;
  Stats setup;  // what arrives before the threads start
  /// Players a generator host carries. The kernel hands all the players of one socket to
  /// one of the server's hosts sharing the port, so past one server host they are fewer.
  int perHost = 250;

  void Send(Player& p, const engine::NetMessage& m, bool reliable) {
    auto bytes = m.Encode();
    if (!bytes) return;
    if (p.socket >= 0) {
      if (send(p.socket, bytes->data(), bytes->size(), MSG_DONTWAIT) < 0) return;
      return;
    }
    ENetPacket* packet = enet_packet_create(bytes->data(), bytes->size(), reliable ? ENET_PACKET_FLAG_RELIABLE : 0);
    if (enet_peer_send(p.peer, reliable ? 0 : 1, packet) != 0) enet_packet_destroy(packet);
  }

  void OnMessage(Player& p, std::span<const uint8_t> bytes, Stats& stats) {
    auto m = engine::NetMessage::Decode(bytes);
    if (!m) return;
    if (m->op == engine::NetOp::Instantiated) {
      ++p.objectsSeen;
    } else if (m->op == engine::NetOp::JoinDone) {
      p.inRoom = true;
    } else if (m->op == engine::NetOp::Joined) {
      using engine::WireValue;
      p.viewId = m->Int(7) * 1000 + 1;
      Send(p, engine::NetMessage::Make(engine::NetOp::Instantiate,
                                       {WireValue::OfString("Avatar"), WireValue::OfVector3({}), WireValue::OfFloat(0),
                                        WireValue::OfFloat(0), WireValue::OfFloat(0), WireValue::OfFloat(1),
                                        WireValue::OfInt(p.viewId), WireValue::OfBool(false), WireValue::OfByte(0)}),
           true);
    } else if (m->op == engine::NetOp::Stream || m->op == engine::NetOp::StreamEvent) {
      const size_t stampField = m->op == engine::NetOp::Stream ? 1 : 2;
      if (stats.measuring) {
        ++stats.delivered;
        if (stats.latencies.size() < 20'000'000) stats.latencies.push_back(NowMicros() - m->Int(stampField));
      }
    }
  }

  void OnPacket(Player& p, std::span<const uint8_t> bytes, Stats& stats) {
    if (!engine::NetBundle::IsBundle(bytes)) {
      OnMessage(p, bytes, stats);
      return;
    }
    std::vector<std::span<const uint8_t>> parts;
    if (!engine::NetBundle::Split(bytes, parts)) return;
    for (std::span<const uint8_t> part : parts) OnMessage(p, part, stats);
  }

  // A relay datagram: the join's answer, or messages each after its length byte.
  void OnRelayDatagram(Player& p, const uint8_t* data, size_t size, Stats& stats) {
    if (size == 1 && data[0] == kRelayJoined) {
      p.inRoom = true;
      return;
    }
    size_t at = 0;
    while (at < size) {
      const size_t length = data[at];
      if (length == 0 || length > size - at - 1) return;
      OnMessage(p, std::span<const uint8_t>(data + at + 1, length), stats);
      at += 1 + length;
    }
  }

  void ServiceAll(uint32_t waitMs) {
    if (options.relay) {
      ServiceSockets(0, epolls.size(), setup);
      if (waitMs > 0) std::this_thread::sleep_for(std::chrono::milliseconds(waitMs));
    } else {
      ServiceHosts(0, hosts.size(), waitMs, setup);
    }
  }

  void ServiceHosts(size_t first, size_t last, uint32_t waitMs, Stats& stats) {
    for (size_t h = first; h < last; ++h) {
      ENetEvent event;
      int r = enet_host_service(hosts[h], &event, h == first ? waitMs : 0);
      while (r > 0) {
        auto* p = static_cast<Player*>(event.peer->data);
        if (event.type == ENET_EVENT_TYPE_CONNECT && p != nullptr) {
          p->connected = true;
        } else if (event.type == ENET_EVENT_TYPE_RECEIVE) {
          if (p != nullptr) OnPacket(*p, std::span<const uint8_t>(event.packet->data, event.packet->dataLength), stats);
          enet_packet_destroy(event.packet);
        } else if (event.type == ENET_EVENT_TYPE_DISCONNECT && p != nullptr) {
          p->connected = false;
        }
        r = enet_host_service(hosts[h], &event, 0);
      }
    }
  }

  void ServiceSockets(size_t first, size_t last, Stats& stats) {
    std::array<epoll_event, 256> ready{};
    std::array<uint8_t, 2048> buffer{};
    for (size_t e = first; e < last; ++e) {
      const int n = epoll_wait(epolls[e], ready.data(), static_cast<int>(ready.size()), 0);
      for (int i = 0; i < n; ++i) {
        Player& p = players[ready[static_cast<size_t>(i)].data.u32];
        for (;;) {
          const ssize_t got = recv(p.socket, buffer.data(), buffer.size(), MSG_DONTWAIT);
          if (got <= 0) break;
          OnRelayDatagram(p, buffer.data(), static_cast<size_t>(got), stats);
        }
      }
    }
  }

  template <class Pred>
  bool WaitFor(Pred done, double limit) {
    const double end = Seconds() + limit;
    while (!done()) {
      if (Seconds() > end) return false;
      ServiceAll(1);
    }
    return true;
  }
};

// Asks the server process to stop, and makes sure it does.
void StopServer(pid_t child) {
  kill(child, SIGTERM);
  for (int i = 0; i < 500; ++i) {
    if (waitpid(child, nullptr, WNOHANG) == child) return;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  kill(child, SIGKILL);
  waitpid(child, nullptr, 0);
}

int Count(const std::vector<Player>& players, bool Player::*flag) {
  return static_cast<int>(std::count_if(players.begin(), players.end(), [&](const Player& p) { return p.*flag; }));
}

// Room mode: connect, hello, the first of each room creates it, the rest join by name,
// every player makes its avatar. False when too few got in.
bool SetUpRooms(Load& load, uint16_t port) {
  const Options& o = load.options;
  const int perHost = load.perHost;
  ENetAddress address{};
  enet_address_set_host_ip(&address, "127.0.0.1");
  address.port = port;
  for (int i = 0; i < o.players; ++i) {
    if (i % perHost == 0) {
      load.hosts.push_back(enet_host_create(nullptr, perHost, 2, 0, 0));
      // The generator's own drops would be counted against the server.
      enet_socket_set_option(load.hosts.back()->socket, ENET_SOCKOPT_RCVBUF, 4 << 20);
    }
    Player& p = load.players[static_cast<size_t>(i)];
    p.peer = enet_host_connect(load.hosts.back(), &address, 2, 0);
    p.peer->data = &p;
    // As the game's client does.
    enet_peer_ping_interval(p.peer, engine::kEnetKeepAliveMs);
    // In waves of a host's players: thousands of handshakes at once time some out.
    if (i % perHost == perHost - 1 || i + 1 == o.players) {
      const size_t first = static_cast<size_t>(i / perHost * perHost);
      load.WaitFor([&] {
        return std::all_of(load.players.begin() + static_cast<std::ptrdiff_t>(first),
                           load.players.begin() + i + 1, [](const Player& q) { return q.connected; });
      }, 5);
    }
  }
  // A connection or two lost in the storm of thousands does not stop the run: it goes
  // ahead when 99% got in, and counts what the others' rooms should deliver.
  const auto enough = [&](bool Player::*flag) { return Count(load.players, flag) * 100 >= o.players * 99; };
  load.WaitFor([&] { return Count(load.players, &Player::connected) == o.players; }, 30);
  if (!enough(&Player::connected)) return false;
  using engine::WireValue;
  for (Player& p : load.players) {
    if (!p.connected) continue;
    load.Send(p, engine::NetMessage::Make(engine::NetOp::Hello, {WireValue::OfString("load"), WireValue::OfString("1"), WireValue::OfString("bot")}), true);
  }
  std::vector<Player*> creators;
  for (size_t first = 0; first < load.players.size(); first += static_cast<size_t>(o.roomSize)) {
    const size_t last = std::min(load.players.size(), first + static_cast<size_t>(o.roomSize));
    for (size_t i = first; i < last; ++i) {
      if (load.players[i].connected) {
        creators.push_back(&load.players[i]);
        break;
      }
    }
  }
  for (Player* creator : creators) {
    load.Send(*creator, engine::NetMessage::Make(engine::NetOp::CreateRoom,
        {WireValue::OfString("load-" + std::to_string(creator->room)), WireValue::OfBool(true), WireValue::OfBool(true),
         WireValue::OfByte(static_cast<uint8_t>(o.roomSize)), WireValue::OfTable({}), WireValue::OfTable({}), WireValue::OfTable({})}), true);
  }
  if (!load.WaitFor([&] {
        return std::all_of(creators.begin(), creators.end(), [](const Player* c) { return c->inRoom || !c->connected; });
      }, 60)) {
    return false;
  }
  for (Player& p : load.players) {
    if (p.connected && !p.inRoom) load.Send(p, engine::NetMessage::Make(engine::NetOp::JoinRoom, {WireValue::OfString("load-" + std::to_string(p.room)), WireValue::OfTable({})}), true);
  }
  load.WaitFor([&] { return Count(load.players, &Player::inRoom) == Count(load.players, &Player::connected); }, 20);
  return enough(&Player::inRoom);
}

// Relay mode: a socket a player, a join datagram sent again until answered.
bool SetUpRelay(Load& load, uint16_t port, size_t threadCount) {
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  address.sin_port = htons(port);
  for (size_t t = 0; t < threadCount; ++t) load.epolls.push_back(epoll_create1(0));
  const size_t n = load.players.size();
  for (size_t i = 0; i < n; ++i) {
    Player& p = load.players[i];
    p.socket = socket(AF_INET, SOCK_DGRAM | SOCK_NONBLOCK, 0);
    if (p.socket < 0 || connect(p.socket, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) return false;
    const int buffer = 256 * 1024;
    setsockopt(p.socket, SOL_SOCKET, SO_RCVBUF, &buffer, sizeof buffer);
    p.connected = true;
    epoll_event e{};
    e.events = EPOLLIN;
    e.data.u32 = static_cast<uint32_t>(i);
    // Players [n*t/T, n*(t+1)/T) belong to thread t, as their sockets to its epoll.
    const size_t thread = i * threadCount / n;
    epoll_ctl(load.epolls[thread], EPOLL_CTL_ADD, p.socket, &e);
  }
  for (int attempt = 0; attempt < 50; ++attempt) {
    for (Player& p : load.players) {
      if (p.inRoom) continue;
      uint8_t join[5] = {kRelayJoin};
      const int32_t room = p.room;
      std::memcpy(join + 1, &room, sizeof room);
      if (send(p.socket, join, sizeof join, MSG_DONTWAIT) < 0) continue;
    }
    if (load.WaitFor([&] { return Count(load.players, &Player::inRoom) == static_cast<int>(load.players.size()); }, 0.5)) return true;
  }
  return false;
}

/// What one run measured, for the side-by-side line.
struct Result {
  bool ok = false;
  double delivery = 0;
  double cpu = 0;
  double p99 = 0;
};

// Forks the server, sets the players up, measures, stops the server.
Result RunOnce(const Options& o) {
  stopServer = 0;
  counters = new (counters) ServerCounters();
  int pipeFds[2];
  if (pipe(pipeFds) != 0) return {};
  const pid_t child = fork();
  if (child == 0) {
    signal(SIGTERM, OnTerm);
    // The server goes with the generator, however the generator ends.
    prctl(PR_SET_PDEATHSIG, SIGTERM);
    close(pipeFds[0]);
    if (o.serverCpu >= 0) PinTo(o.serverCpu);
    if (o.serverFifo) {
      sched_param param{};
      param.sched_priority = 10;
      if (sched_setscheduler(0, SCHED_FIFO, &param) != 0) std::fprintf(stderr, "room_load: no real-time priority\n");
    }
    if (o.relay) {
      RunRelay(pipeFds[1], o.tickMs, o.cycleMicros, o.socketBuffer, o.relayBatch);
    } else {
      RunRoomServer(pipeFds[1], o);
    }
  }
  close(pipeFds[1]);
  uint16_t port = 0;
  const bool gotPort = read(pipeFds[0], &port, sizeof port) == sizeof port;
  close(pipeFds[0]);
  if (!gotPort) return {};

  enet_initialize();
  Load load;
  load.options = o;
  load.players.resize(static_cast<size_t>(o.players));
  if (o.players > 4000) load.perHost = 50;
  for (size_t i = 0; i < load.players.size(); ++i) load.players[i].room = static_cast<int>(i) / o.roomSize;
  const size_t threadCount = static_cast<size_t>(o.threads > 0 ? o.threads : std::clamp((o.players + 249) / 250, 1, 12));
  const bool ready = o.relay ? SetUpRelay(load, port, threadCount) : SetUpRooms(load, port);
  if (!ready) {
    std::fprintf(stderr, "room_load: players did not get in (%d of %d connected, %d in rooms)\n",
                 Count(load.players, &Player::connected), o.players, Count(load.players, &Player::inRoom));
    StopServer(child);
    for (ENetHost* host : load.hosts) enet_host_destroy(host);
    for (Player& p : load.players) {
      if (p.socket >= 0) close(p.socket);
    }
    for (int e : load.epolls) close(e);
    enet_deinitialize();
    return {};
  }
  // What each message should reach: the others in its sender's room.
  std::vector<int> members(static_cast<size_t>(o.players / o.roomSize + 1), 0);
  for (const Player& p : load.players) {
    if (p.inRoom) ++members[static_cast<size_t>(p.room)];
  }
  // Streams count from when every avatar is known in its room (an instantiation lost in
  // the join storm is sent again, later).
  if (!o.relay) {
    const bool complete = load.WaitFor([&] {
      return std::all_of(load.players.begin(), load.players.end(), [&](const Player& p) {
        return !p.inRoom || p.objectsSeen >= members[static_cast<size_t>(p.room)] - 1;
      });
    }, 20);
    if (!complete) std::fprintf(stderr, "room_load: some avatars never arrived; measuring anyway\n");
  }

  // Each player sends rate / roomSize messages a second: at its own random phase, or
  // (aligned) evenly by index, a room's players next to each other.
  const double interval = static_cast<double>(o.roomSize) / o.rate;
  std::vector<double> due(load.players.size());
  std::mt19937 random(o.seed);
  std::uniform_real_distribution<double> phase(0.0, interval);
  const double begin = Seconds();
  for (size_t i = 0; i < due.size(); ++i) {
    due[i] = begin + (o.aligned ? interval * static_cast<double>(i) / static_cast<double>(due.size()) : phase(random));
  }
  const double warmEnd = Seconds() + 1.0;
  const double end = warmEnd + o.seconds;
  // Hosts (room mode) or epolls (relay mode) and their players belong to one thread.
  const size_t units = o.relay ? load.epolls.size() : load.hosts.size();
  const size_t runThreads = std::min(threadCount, units);
  std::vector<Stats> stats(runThreads);
  std::vector<std::thread> threads;
  for (size_t t = 0; t < runThreads; ++t) {
    threads.emplace_back([&, t] {
      const size_t first = units * t / runThreads;
      const size_t last = units * (t + 1) / runThreads;
      const size_t n = load.players.size();
      const size_t host = static_cast<size_t>(load.perHost);
      const size_t firstPlayer = o.relay ? n * first / units : std::min(n, first * host);
      const size_t lastPlayer = o.relay ? n * last / units : std::min(n, last * host);
      Stats& st = stats[t];
      double lastPass = Seconds();
      while (Seconds() < end) {
        const double now = Seconds();
        if (!st.measuring && now >= warmEnd) st.measuring = true;
        if (st.measuring) st.worstGap = std::max(st.worstGap, now - lastPass);
        lastPass = now;
        for (size_t i = firstPlayer; i < lastPlayer; ++i) {
          if (now < due[i]) continue;
          due[i] += interval;
          Player& p = load.players[i];
          if (!p.inRoom) continue;
          load.Send(p, StreamMessage(o.relay ? static_cast<int32_t>(i) : p.viewId), false);
          if (st.measuring) {
            ++st.sent;
            st.expected += static_cast<uint64_t>(members[static_cast<size_t>(p.room)] - 1);
          }
        }
        if (o.relay) {
          load.ServiceSockets(first, last, st);
        } else {
          load.ServiceHosts(first, last, 0, st);
        }
      }
    });
  }
  while (Seconds() < warmEnd) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  const CpuTimes cpuStart = ProcessCpu(child);
  const long long dropsStart = UdpCounter("RcvbufErrors");
  const uint64_t dIn0 = counters->datagramsIn, dOut0 = counters->datagramsOut;
  const uint64_t mIn0 = counters->messagesIn, mOut0 = counters->messagesOut, rep0 = counters->replaced;
  const uint64_t wakes0 = counters->wakes;
  while (Seconds() < end) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  const CpuTimes cpuEnd = ProcessCpu(child);
  const long long drops = UdpCounter("RcvbufErrors") - dropsStart;
  const auto rate = [&](uint64_t a, uint64_t b) { return static_cast<double>(b - a) / o.seconds; };
  const double dIn = rate(dIn0, counters->datagramsIn), dOut = rate(dOut0, counters->datagramsOut);
  const double mIn = rate(mIn0, counters->messagesIn), mOut = rate(mOut0, counters->messagesOut);
  const double replacedRate = rate(rep0, counters->replaced);
  const double wakeRate = rate(wakes0, counters->wakes);
  for (std::thread& th : threads) th.join();
  StopServer(child);
  for (ENetHost* host : load.hosts) enet_host_destroy(host);
  for (Player& p : load.players) {
    if (p.socket >= 0) close(p.socket);
  }
  for (int e : load.epolls) close(e);
  enet_deinitialize();

  std::vector<int32_t> latencies;
  uint64_t delivered = 0;
  uint64_t expectedDeliveries = 0;
  double worstGap = 0;
  for (Stats& st : stats) {
    expectedDeliveries += st.expected;
    latencies.insert(latencies.end(), st.latencies.begin(), st.latencies.end());
    delivered += st.delivered;
    worstGap = std::max(worstGap, st.worstGap);
  }
  std::sort(latencies.begin(), latencies.end());
  auto pct = [&](double q) {
    return latencies.empty() ? 0.0 : latencies[static_cast<size_t>(q * static_cast<double>(latencies.size() - 1))] / 1000.0;
  };
  const double user = (cpuEnd.user - cpuStart.user) / o.seconds;
  const double system = (cpuEnd.system - cpuStart.system) / o.seconds;
  const double cpu = user + system;
  // A replaced stream is a delivery the newer one stands for: the state is not lost.
  const double expected = static_cast<double>(expectedDeliveries);
  const double delivery =
      expected > 0 ? std::min(1.0, (static_cast<double>(delivered) + replacedRate * o.seconds) / expected) : 0.0;
  std::printf("mode %s, tick %d ms, %s phases: %d players (%d in rooms) in rooms of %d at %d msg/room/s for %.0f s\n",
              o.relay ? "relay" : "room", o.tickMs, o.aligned ? "aligned" : "random", o.players,
              Count(load.players, &Player::inRoom), o.roomSize, o.rate, o.seconds);
  std::printf("  delivery %.4f counting a replaced state as stood for by the newer one, %.4f as sent (%.0f msg/s "
              "delivered, %.0f replaced a second)\n",
              delivery, expected > 0 ? static_cast<double>(delivered) / expected : 0.0,
              static_cast<double>(delivered) / o.seconds, replacedRate);
  std::printf("  one-way latency ms: p50 %.2f p99 %.2f max %.2f\n", pct(0.5), pct(0.99), pct(1.0));
  std::printf("  server datagrams/s in %.0f out %.0f; messages/s in %.0f out %.0f; wakes/s %.0f\n", dIn, dOut, mIn, mOut,
              wakeRate);
  std::printf("  server cpu %.3f cores (user %.3f, system %.3f) -> %.0f players per core\n", cpu, user, system,
              cpu > 0 ? o.players / cpu : 0.0);
  std::printf("  generator: %zu threads, longest pass %.2f ms; datagrams dropped by full buffers (machine-wide): %lld\n",
              runThreads, worstGap * 1000.0, drops);
  std::fflush(stdout);
  Result result;
  result.ok = true;
  result.delivery = delivery;
  result.cpu = cpu;
  result.p99 = pct(0.99);
  return result;
}

}  // namespace

int main(int argc, char** argv) {
  Options o;
  bool both = false;
  for (int i = 1; i + 1 < argc; i += 2) {
    const std::string a = argv[i];
    const std::string v = argv[i + 1];
    if (a == "--players") o.players = std::clamp(std::atoi(v.c_str()), 2, 16000);
    if (a == "--room-size") o.roomSize = std::clamp(std::atoi(v.c_str()), 2, 64);
    if (a == "--rate") o.rate = std::clamp(std::atoi(v.c_str()), 1, 10000);
    if (a == "--seconds") o.seconds = std::clamp(std::atof(v.c_str()), 1.0, 60.0);
    if (a == "--mode") {
      o.relay = v == "relay";
      both = v == "both";
    }
    if (a == "--schedule") o.aligned = v == "aligned";
    if (a == "--tick-ms") o.tickMs = std::clamp(std::atoi(v.c_str()), 0, 1000);
    if (a == "--server-cpu") o.serverCpu = std::clamp(std::atoi(v.c_str()), -1, 1023);
    if (a == "--server-fifo") o.serverFifo = v == "1";
    if (a == "--socket-buffer") o.socketBuffer = std::clamp(std::atoi(v.c_str()), 0, 64 << 20);
    if (a == "--cycle-us") o.cycleMicros = std::clamp(std::atoi(v.c_str()), 0, 100000);
    if (a == "--threads") o.threads = std::clamp(std::atoi(v.c_str()), 1, 64);
    if (a == "--relay-batch") o.relayBatch = std::clamp(std::atoi(v.c_str()), 1, 64);
    if (a == "--seed") o.seed = static_cast<unsigned>(std::strtoul(v.c_str(), nullptr, 10));
  }
  void* shared = mmap(nullptr, sizeof(ServerCounters), PROT_READ | PROT_WRITE, MAP_SHARED | MAP_ANONYMOUS, -1, 0);
  if (shared == MAP_FAILED) return 1;
  counters = new (shared) ServerCounters();
  if (o.serverCpu >= 0) PinAwayFrom(o.serverCpu);
  if (!both) return RunOnce(o).ok ? 0 : 1;
  // The room server, then the relay, the same players and schedule.
  o.relay = false;
  const Result room = RunOnce(o);
  o.relay = true;
  const Result relay = RunOnce(o);
  if (!room.ok || !relay.ok) return 1;
  std::printf("side by side at %d players, tick %d ms: room server %.3f cores, relay %.3f cores -> room/relay players "
              "per core %.2f (delivery %.4f / %.4f, p99 %.2f / %.2f ms)\n",
              o.players, o.tickMs, room.cpu, relay.cpu, room.cpu > 0 ? relay.cpu / room.cpu : 0.0, room.delivery,
              relay.delivery, room.p99, relay.p99);
  return 0;
}
