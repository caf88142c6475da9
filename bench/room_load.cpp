// Load generator for the room server: forks a server (ours, or a bare ENet relay for
// comparison) on a free loopback port, connects players in rooms of ten that each
// stream state at a fixed rate, and reports the server's CPU per player, delivered
// throughput and one-way latency. Loopback only; bounded in players and seconds.
//
// Players are spread over several threads, each with its own ENet hosts, so that the
// generator is not what delays delivery.
//
//   cmake -S . -B build/release -G Ninja -DCMAKE_BUILD_TYPE=Release -DZANTRIO_BUILD_BENCH=ON
//   cmake --build build/release --target bench_room_load
//   build/release/bench/bench_room_load [--players N] [--room-size 10] [--rate 200] [--seconds 10]
//       [--mode room|relay] [--threads T] [--socket-buffer BYTES] [--cycle-us MICROS] [--relay-cycle-us MICROS]
#include <enet/enet.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "engine/net/net_message.h"
#include "engine/net/room_server.h"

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
  int threads = 0;  // 0: one per 250 players, at most 12
  int socketBuffer = -1;  // room server's socket buffers; below zero: its default
  int cycleMicros = 1000;  // room server's service cycle
  int relayCycleMicros = 0;  // the relay's, when paced
};

// --- the server process ---

// With `cycleMicros` above zero the relay is paced as the room server is: serve, send,
// sleep out the cycle. Zero serves as fast as ENet returns.
void RunRelay(int portPipe, int roomSize, int cycleMicros) {
  enet_initialize();
  ENetAddress address{};
  enet_address_set_host_ip(&address, "127.0.0.1");
  address.port = 0;
  ENetHost* host = enet_host_create(&address, 4095, 2, 0, 0);
  ENetAddress bound{};
  enet_socket_get_address(host->socket, &bound);
  const uint16_t port = bound.port;
  if (write(portPipe, &port, sizeof port) != sizeof port) std::_Exit(1);
  std::vector<std::vector<ENetPeer*>> groups;
  int connected = 0;
  ENetEvent event;
  auto next = Clock::now();
  while (stopServer == 0) {
    int r = enet_host_service(host, &event, 1);
    while (r > 0) {
      if (event.type == ENET_EVENT_TYPE_CONNECT) {
        const size_t group = static_cast<size_t>(connected++ / roomSize);
        if (groups.size() <= group) groups.resize(group + 1);
        groups[group].push_back(event.peer);
        event.peer->data = reinterpret_cast<void*>(group);
      } else if (event.type == ENET_EVENT_TYPE_RECEIVE) {
        const auto group = reinterpret_cast<size_t>(event.peer->data);
        ENetPacket* out = enet_packet_create(event.packet->data, event.packet->dataLength, event.packet->flags);
        for (ENetPeer* p : groups[group]) {
          if (p != event.peer) enet_peer_send(p, event.channelID, out);
        }
        if (out->referenceCount == 0) enet_packet_destroy(out);
        enet_packet_destroy(event.packet);
      }
      r = cycleMicros > 0 ? enet_host_check_events(host, &event) : enet_host_service(host, &event, 0);
    }
    if (cycleMicros > 0) {
      enet_host_flush(host);
      next = std::max(next + std::chrono::microseconds(cycleMicros), Clock::now());
      std::this_thread::sleep_until(next);
    }
  }
  enet_host_destroy(host);
  std::_Exit(0);
}

void RunRoomServer(int portPipe, int socketBuffer, int cycleMicros, int players) {
  engine::RoomServerConfig config;
  config.maxPeers = static_cast<size_t>(players);
  if (socketBuffer >= 0) config.socketBufferBytes = socketBuffer;
  config.address = "127.0.0.1";
  config.port = 0;
  config.log = [](engine::LogLevel level, std::string_view text) {
    if (level != engine::LogLevel::Info) std::fprintf(stderr, "server: %.*s\n", static_cast<int>(text.size()), text.data());
  };
  engine::RoomServer server(config);
  const uint16_t port = server.port();
  if (write(portPipe, &port, sizeof port) != sizeof port) std::_Exit(1);
  server.Run([] { return stopServer != 0; }, std::chrono::microseconds(cycleMicros));
  const engine::RoomServerStats& stats = server.stats();
  std::fprintf(stderr, "server: %llu streams in, %llu copies queued out, %llu throttled\n",
               static_cast<unsigned long long>(stats.streamsIn), static_cast<unsigned long long>(stats.streamCopiesOut),
               static_cast<unsigned long long>(stats.throttled));
  std::_Exit(0);
}

double ProcessCpuSeconds(pid_t pid) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
  std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  const size_t close = text.rfind(')');
  if (close == std::string::npos) return 0;
  std::istringstream fields(text.substr(close + 2));
  std::string skip;
  for (int i = 0; i < 11; ++i) fields >> skip;  // state .. cmajflt
  unsigned long utime = 0, stime = 0;
  fields >> utime >> stime;
  return static_cast<double>(utime + stime) / static_cast<double>(sysconf(_SC_CLK_TCK));
}

// A UDP counter of the kernel ("RcvbufErrors", "OutDatagrams"), machine-wide.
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
  ENetPeer* peer = nullptr;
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
  uint64_t sentAll = 0;  // over the whole run, to set beside the server's own counts
  uint64_t deliveredAll = 0;
  bool measuring = false;
  double worstGap = 0;  // longest time between two passes over its players, seconds
};

struct Load {
  Options options;
  std::vector<ENetHost*> hosts;
  std::vector<Player> players;
  Stats setup;  // what arrives before the threads start

  void Send(Player& p, const engine::NetMessage& m, bool reliable) {
    auto bytes = m.Encode();
    ENetPacket* packet = enet_packet_create(bytes->data(), bytes->size(), reliable ? ENET_PACKET_FLAG_RELIABLE : 0);
    if (enet_peer_send(p.peer, reliable ? 0 : 1, packet) != 0) enet_packet_destroy(packet);
  }

  void OnReceive(Player& p, const ENetPacket& packet, Stats& stats) {
    auto m = engine::NetMessage::Decode(std::span<const uint8_t>(packet.data, packet.dataLength));
    if (!m) return;
    if (m->op == engine::NetOp::Instantiated) {
      ++p.objectsSeen;
    } else if (m->op == engine::NetOp::JoinDone) {
      p.inRoom = true;
    } else if (m->op == engine::NetOp::Joined) {
      p.viewId = m->Int(7) * 1000 + 1;
      Send(p, engine::NetMessage::Make(engine::NetOp::Instantiate,
                                       {engine::WireValue::OfString("Avatar"), engine::WireValue::OfVector3({}),
                                        engine::WireValue::OfFloat(0), engine::WireValue::OfFloat(0),
                                        engine::WireValue::OfFloat(0), engine::WireValue::OfFloat(1),
                                        engine::WireValue::OfInt(p.viewId), engine::WireValue::OfBool(false),
                                        engine::WireValue::OfByte(0)}),
           true);
    } else if (m->op == engine::NetOp::Stream || m->op == engine::NetOp::StreamEvent) {
      const size_t stampField = m->op == engine::NetOp::Stream ? 1 : 2;
      ++stats.deliveredAll;
      if (stats.measuring) {
        ++stats.delivered;
        if (stats.latencies.size() < 20'000'000) stats.latencies.push_back(NowMicros() - m->Int(stampField));
      }
    }
  }

  void ServiceAll(uint32_t waitMs) { ServiceHosts(0, hosts.size(), waitMs, setup); }

  void ServiceHosts(size_t first, size_t last, uint32_t waitMs, Stats& stats) {
    for (size_t h = first; h < last; ++h) {
      ENetEvent event;
      int r = enet_host_service(hosts[h], &event, h == first ? waitMs : 0);
      while (r > 0) {
        auto* p = static_cast<Player*>(event.peer->data);
        if (event.type == ENET_EVENT_TYPE_CONNECT && p != nullptr) {
          p->connected = true;
        } else if (event.type == ENET_EVENT_TYPE_RECEIVE) {
          if (p != nullptr) OnReceive(*p, *event.packet, stats);
          enet_packet_destroy(event.packet);
        } else if (event.type == ENET_EVENT_TYPE_DISCONNECT && p != nullptr) {
          p->connected = false;
        }
        r = enet_host_service(hosts[h], &event, 0);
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

}  // namespace

int main(int argc, char** argv) {
  Options o;
  for (int i = 1; i + 1 < argc; i += 2) {
    const std::string a = argv[i];
    if (a == "--players") o.players = std::clamp(std::atoi(argv[i + 1]), 2, 16000);
    if (a == "--room-size") o.roomSize = std::clamp(std::atoi(argv[i + 1]), 2, 64);
    if (a == "--rate") o.rate = std::clamp(std::atoi(argv[i + 1]), 1, 10000);
    if (a == "--seconds") o.seconds = std::clamp(std::atof(argv[i + 1]), 1.0, 60.0);
    if (a == "--mode") o.relay = std::string(argv[i + 1]) == "relay";
    if (a == "--socket-buffer") o.socketBuffer = std::clamp(std::atoi(argv[i + 1]), 0, 64 << 20);
    if (a == "--cycle-us") o.cycleMicros = std::clamp(std::atoi(argv[i + 1]), 0, 100000);
    if (a == "--relay-cycle-us") o.relayCycleMicros = std::clamp(std::atoi(argv[i + 1]), 0, 100000);
    if (a == "--threads") o.threads = std::clamp(std::atoi(argv[i + 1]), 1, 64);
  }
  // The bare relay is one ENet host, which addresses at most 4095 peers.
  if (o.relay) o.players = std::min(o.players, 4000);

  int pipeFds[2];
  if (pipe(pipeFds) != 0) return 1;
  const pid_t child = fork();
  if (child == 0) {
    signal(SIGTERM, OnTerm);
    // The server goes with the generator, however the generator ends.
    prctl(PR_SET_PDEATHSIG, SIGTERM);
    close(pipeFds[0]);
    if (o.relay) {
      RunRelay(pipeFds[1], o.roomSize, o.relayCycleMicros);
    } else {
      RunRoomServer(pipeFds[1], o.socketBuffer, o.cycleMicros, o.players);
    }
  }
  uint16_t port = 0;
  if (read(pipeFds[0], &port, sizeof port) != sizeof port) return 1;

  enet_initialize();
  Load load;
  load.options = o;
  load.players.resize(static_cast<size_t>(o.players));
  const int perHost = 250;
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
    p.room = i / o.roomSize;
    p.peer = enet_host_connect(load.hosts.back(), &address, 2, 0);
    p.peer->data = &p;
    if (i % 200 == 199) load.ServiceAll(1);
  }
  // A connection or two lost in the storm of thousands does not stop the run: it goes
  // ahead when 99% got in, and counts what the others' rooms should deliver.
  const auto enough = [&](bool Player::*flag) { return Count(load.players, flag) * 100 >= o.players * 99; };
  load.WaitFor([&] { return Count(load.players, &Player::connected) == o.players; }, 20);
  bool ready = enough(&Player::connected);
  if (ready && !o.relay) {
    using engine::WireValue;
    for (Player& p : load.players) {
      if (!p.connected) continue;
      load.Send(p, engine::NetMessage::Make(engine::NetOp::Hello, {WireValue::OfString("load"), WireValue::OfString("1"), WireValue::OfString("bot")}), true);
    }
    // The first connected player of each room creates it, then the rest join by name.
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
    ready = load.WaitFor([&] {
      return std::all_of(creators.begin(), creators.end(), [](const Player* c) { return c->inRoom || !c->connected; });
    }, 60);
    for (Player& p : load.players) {
      if (p.connected && !p.inRoom) load.Send(p, engine::NetMessage::Make(engine::NetOp::JoinRoom, {WireValue::OfString("load-" + std::to_string(p.room)), WireValue::OfTable({})}), true);
    }
    load.WaitFor([&] { return Count(load.players, &Player::inRoom) == Count(load.players, &Player::connected); }, 20);
    ready = ready && enough(&Player::inRoom);
  } else if (ready) {
    for (Player& p : load.players) p.inRoom = p.connected;
  }
  if (!ready) {
    std::fprintf(stderr, "room_load: players did not get in (%d of %d connected, %d in rooms)\n",
                 Count(load.players, &Player::connected), o.players, Count(load.players, &Player::inRoom));
    for (ENetHost* host : load.hosts) enet_host_destroy(host);
    StopServer(child);
    return 1;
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

  // Each player sends rate / roomSize messages a second, spread over the second.
  const double interval = static_cast<double>(o.roomSize) / o.rate;
  std::vector<double> due(load.players.size());
  for (size_t i = 0; i < due.size(); ++i) due[i] = Seconds() + interval * static_cast<double>(i) / static_cast<double>(due.size());
  const double warmEnd = Seconds() + 1.0;
  const double end = warmEnd + o.seconds;
  const size_t threadCount = std::min(load.hosts.size(), static_cast<size_t>(o.threads > 0 ? o.threads : std::min<int>(12, (o.players + 249) / 250)));
  std::vector<Stats> stats(threadCount);
  std::vector<std::thread> threads;
  for (size_t t = 0; t < threadCount; ++t) {
    threads.emplace_back([&, t] {
      // Hosts [firstHost, lastHost) and their players belong to this thread alone.
      const size_t firstHost = load.hosts.size() * t / threadCount;
      const size_t lastHost = load.hosts.size() * (t + 1) / threadCount;
      const size_t firstPlayer = std::min(load.players.size(), firstHost * static_cast<size_t>(perHost));
      const size_t lastPlayer = std::min(load.players.size(), lastHost * static_cast<size_t>(perHost));
      Stats& st = stats[t];
      double last = Seconds();
      while (Seconds() < end) {
        const double now = Seconds();
        if (!st.measuring && now >= warmEnd) st.measuring = true;
        if (st.measuring) st.worstGap = std::max(st.worstGap, now - last);
        last = now;
        for (size_t i = firstPlayer; i < lastPlayer; ++i) {
          if (now < due[i]) continue;
          due[i] += interval;
          Player& p = load.players[i];
          if (!p.inRoom) continue;
          using engine::WireValue;
          load.Send(p, engine::NetMessage::Make(engine::NetOp::Stream,
              {WireValue::OfInt(p.viewId), WireValue::OfInt(NowMicros()), WireValue::OfFloat(0.5f), WireValue::OfFloat(-1.0f),
               WireValue::OfFloat(100.0f), WireValue::OfFloat(90.0f)}), false);
          ++st.sentAll;
          if (st.measuring) {
            ++st.sent;
            st.expected += static_cast<uint64_t>(members[static_cast<size_t>(p.room)] - 1);
          }
        }
        load.ServiceHosts(firstHost, lastHost, 0, st);
      }
    });
  }
  while (Seconds() < warmEnd) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  const double cpuStart = ProcessCpuSeconds(child);
  const long long dropsStart = UdpCounter("RcvbufErrors");
  const long long outStart = UdpCounter("OutDatagrams");
  while (Seconds() < end) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  const double cpu = ProcessCpuSeconds(child) - cpuStart;
  const long long drops = UdpCounter("RcvbufErrors") - dropsStart;
  const long long datagramsOut = UdpCounter("OutDatagrams") - outStart;
  for (std::thread& th : threads) th.join();
  StopServer(child);
  for (ENetHost* host : load.hosts) enet_host_destroy(host);
  enet_deinitialize();

  std::vector<int32_t> latencies;
  uint64_t sent = 0;
  uint64_t delivered = 0;
  uint64_t expectedDeliveries = 0;
  uint64_t sentAll = 0;
  uint64_t deliveredAll = load.setup.deliveredAll;
  double worstGap = 0;
  for (Stats& st : stats) {
    expectedDeliveries += st.expected;
    sentAll += st.sentAll;
    deliveredAll += st.deliveredAll;
    latencies.insert(latencies.end(), st.latencies.begin(), st.latencies.end());
    sent += st.sent;
    delivered += st.delivered;
    worstGap = std::max(worstGap, st.worstGap);
  }
  std::sort(latencies.begin(), latencies.end());
  auto pct = [&](double q) {
    return latencies.empty() ? 0.0 : latencies[static_cast<size_t>(q * static_cast<double>(latencies.size() - 1))] / 1000.0;
  };
  const double expected = static_cast<double>(expectedDeliveries);
  const double cpuShare = cpu / o.seconds;
  std::printf("mode %s: %d players (%d in rooms) in rooms of %d at %d msg/room/s for %.0f s\n", o.relay ? "relay" : "room",
              o.players, Count(load.players, &Player::inRoom), o.roomSize, o.rate, o.seconds);
  std::printf("  server cpu %.3f cores -> %.0f players per core\n", cpuShare, cpuShare > 0 ? o.players / cpuShare : 0.0);
  std::printf("  delivered %.0f msg/s (%.4f of what the sent messages should reach)\n",
              static_cast<double>(delivered) / o.seconds, expected > 0 ? static_cast<double>(delivered) / expected : 0.0);
  std::printf("  one-way latency ms: p50 %.3f p99 %.3f max %.3f\n", pct(0.5), pct(0.99), pct(1.0));
  std::printf("  generator: %zu threads, longest pass %.3f ms\n", threadCount, worstGap * 1000.0);
  std::printf("  datagrams dropped by full receive buffers (machine-wide): %lld\n", drops);
  std::printf("  datagrams sent a second (machine-wide, server and players): %.0f\n",
              static_cast<double>(datagramsOut) / o.seconds);
  std::printf("  whole run: %llu streams sent, %llu copies received\n", static_cast<unsigned long long>(sentAll),
              static_cast<unsigned long long>(deliveredAll));
  return 0;
}
