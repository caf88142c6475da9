#pragma once
// Why the room client lost its connection.

#include <string_view>

namespace engine {

enum class DisconnectCause {
  None,
  DisconnectByClientLogic,  // the game asked
  ExceptionOnConnect,       // the server could not be reached
  ClientTimeout,            // the connection went quiet
  DisconnectByServerLogic,  // the server dropped this client (malformed message)
  ServerStopping,
  InvalidRegion,            // no server for the region asked
};

/// The cause's name as the log shows it ("DisconnectByClientLogic").
constexpr std::string_view DisconnectCauseName(DisconnectCause cause) {
  switch (cause) {
    case DisconnectCause::None: return "None";
    case DisconnectCause::DisconnectByClientLogic: return "DisconnectByClientLogic";
    case DisconnectCause::ExceptionOnConnect: return "ExceptionOnConnect";
    case DisconnectCause::ClientTimeout: return "ClientTimeout";
    case DisconnectCause::DisconnectByServerLogic: return "DisconnectByServerLogic";
    case DisconnectCause::ServerStopping: return "ServerStopping";
    case DisconnectCause::InvalidRegion: return "InvalidRegion";
  }
  return "None";
}

}  // namespace engine
