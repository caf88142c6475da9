#pragma once
// A room server inside the game on 127.0.0.1, serviced once per frame, for trying a
// match on one machine when no region server is configured.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/engine.h"
#include "engine/net/room_client.h"
#include "engine/net/room_server.h"

namespace engine {

class LocalRoomServer final : public EngineModule {
 public:
  /// The port tried first; another free one is taken when it is busy.
  static constexpr uint16_t kDefaultPort = 5055;

  /// When `settings` names no server, starts the local one and points every code of
  /// `regionCodes` at it. True when the settings can be used afterwards.
  bool StartIfNoServer(RoomClientSettings& settings, const std::vector<std::string>& regionCodes);
  /// Starts the server (again) on the loopback address.
  bool Start(uint16_t port = kDefaultPort);
  /// Starts the server on exactly `port` of the loopback address, with no other port
  /// tried; false when the port is taken.
  bool StartOn(uint16_t port);
  /// The running server, or null.
  RoomServer* server() const { return server_.get(); }

 private:
  // Engine hooks: serviced in the frame's dispatch, stopped with the instance.
  void OnDispatch() override;
  void OnShutdown() override;

  std::unique_ptr<RoomServer> server_;
};

}  // namespace engine
