// The room server program: one process, one UDP port, many rooms. Stops cleanly on
// SIGINT or SIGTERM.
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

#include "engine/net/region_list.h"
#include "engine/net/room_server.h"

namespace {

// Fills a RoomServerConfig from the command line, starts the server and blocks in Run until a
// signal asks it to stop. The handler and the rest share just this flag: OnSignal sets it, and the
// predicate given to Run reads it. volatile sig_atomic_t is the type the standard lets a plain
// signal handler write while other code reads it.
volatile std::sig_atomic_t stopRequested = 0;
void OnSignal(int) { stopRequested = 1; }

void Usage() {
  std::fprintf(stderr,
               "usage: room_server [--address A] [--port P] [--max-players N] [--send-tick-ms T] [--regions FILE]\n"
               "  --address A     address to listen on (default 127.0.0.1; 0.0.0.0 for other machines)\n"
               "  --port P        UDP port (default 5055)\n"
               "  --max-players N players at once (default 4095; up to 58968, several ENet hosts above 4095)\n"
               "  --send-tick-ms T what a player is sent leaves together every T ms (default 33; 0: at once)\n"
               "  --regions FILE  lines \"code host:port\" announced to clients\n");
}

}  // namespace

int main(int argc, char** argv) {
  engine::RoomServerConfig config;
  config.port = 5055;
  config.log = [](engine::LogLevel level, std::string_view text) {
    const char* tag = level == engine::LogLevel::Error ? "error" : level == engine::LogLevel::Warning ? "warning" : "info";
    // A string_view need not end in a null byte, so the length is passed along; %.* takes an int,
    // hence the cast.
    std::fprintf(stderr, "[%s] %.*s\n", tag, static_cast<int>(text.size()), text.data());
  };
  for (int i = 1; i < argc; ++i) {
    const std::string_view arg = argv[i];
    // An option missing its value matches no branch, so it ends in the final else with the usage
    // text and exit code 2.
    const bool hasValue = i + 1 < argc;
    if (arg == "--address" && hasValue) {
      config.address = argv[++i];
    } else if (arg == "--port" && hasValue) {
      char* end = nullptr;
      const long port = std::strtol(argv[++i], &end, 10);
      // Trailing text such as "5055x" is refused. The bounds come before the cast to uint16_t,
      // where 65536 would wrap to 0.
      if (end == nullptr || *end != '\0' || port < 0 || port > 65535) {
        std::fprintf(stderr, "room_server: bad port %s\n", argv[i]);
        return 2;
      }
      config.port = static_cast<uint16_t>(port);
    } else if (arg == "--max-players" && hasValue) {
      char* end = nullptr;
      const long players = std::strtol(argv[++i], &end, 10);
      if (end == nullptr || *end != '\0' || players < 1 || players > 58968) {
        std::fprintf(stderr, "room_server: bad player count %s\n", argv[i]);
        return 2;
      }
      config.maxPeers = static_cast<size_t>(players);
    } else if (arg == "--send-tick-ms" && hasValue) {
      char* end = nullptr;
      const long tick = std::strtol(argv[++i], &end, 10);
      if (end == nullptr || *end != '\0' || tick < 0 || tick > 1000) {
        std::fprintf(stderr, "room_server: bad send tick %s\n", argv[i]);
        return 2;
      }
      config.sendTickMs = static_cast<int>(tick);
    } else if (arg == "--regions" && hasValue) {
      std::string error;
      auto regions = engine::RegionList::Load(argv[++i], &error);
      if (!regions) {
        std::fprintf(stderr, "room_server: %s\n", error.c_str());
        return 2;
      }
      config.regions = *regions;
    } else if (arg == "--help" || arg == "-h") {
      Usage();
      return 0;
    } else {
      Usage();
      return 2;
    }
  }
  engine::RoomServer server(config);
  if (!server.ok()) return 1;
  std::printf("room_server listening on %s:%u (%d ENet host%s)\n", server.address().c_str(),
              static_cast<unsigned>(server.port()), server.hostCount(), server.hostCount() == 1 ? "" : "s");
  // stdout is usually fully buffered when piped, and Run blocks, so without the flush a waiting
  // parent process might not see the line until exit.
  std::fflush(stdout);
  // Until here the default action applies, and either signal ends the process without Shutdown.
  std::signal(SIGINT, OnSignal);
  std::signal(SIGTERM, OnSignal);
  server.Run([] { return stopRequested != 0; });
  server.Shutdown();
  // ENet sends queued packets when a host is serviced or flushed, so these rounds give any left
  // after Shutdown a chance to go out.
  for (int i = 0; i < 10; ++i) server.Service(10);
  std::printf("room_server stopped\n");
  return 0;
}
