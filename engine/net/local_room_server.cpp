/*
 * Runs a room server inside the process and points region settings at it. The start methods fill
 * server_, the frame hook services it only while it is set, and shutdown drops it, so null means
 * there is nothing to service.
 */
#include "engine/net/local_room_server.h"

#include "engine/core/log.h"

namespace engine {

bool LocalRoomServer::Start(uint16_t port) {
  RoomServerConfig config;
  config.address = "127.0.0.1";
  config.port = port;
  server_ = std::make_unique<RoomServer>(config);
  // Port 0 lets the system pick a free port, so the address handed out must come from
  // server_->port(), not from the argument.
  if (!server_->ok() && port != 0) {
    config.port = 0;
    server_ = std::make_unique<RoomServer>(config);
  }
  if (!server_->ok()) {
    server_.reset();
    return false;
  }
  Log::Info("Local room server on 127.0.0.1:" + std::to_string(server_->port()));
  return true;
}

bool LocalRoomServer::StartOn(uint16_t port) {
  RoomServerConfig config;
  config.address = "127.0.0.1";
  config.port = port;
  // Built in a local first, so a failed start leaves an already running server in place.
  auto server = std::make_unique<RoomServer>(config);
  if (!server->ok()) return false;
  server_ = std::move(server);
  Log::Info("Local room server on 127.0.0.1:" + std::to_string(server_->port()));
  return true;
}

bool LocalRoomServer::StartIfNoServer(RoomClientSettings& settings, const std::vector<std::string>& regionCodes) {
  if (!settings.regions.empty()) return true;
  if (!server_ && !Start()) return false;
  for (const std::string& code : regionCodes) settings.regions.Set({code, "127.0.0.1", server_->port()});
  if (regionCodes.empty()) settings.regions.Set({"local", "127.0.0.1", server_->port()});
  return true;
}

void LocalRoomServer::OnDispatch() {
  if (server_) server_->Service(0);
}

void LocalRoomServer::OnShutdown() { server_.reset(); }

}  // namespace engine
