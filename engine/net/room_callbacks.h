#pragma once
// What a callback target of the room client hears, on the main thread during the
// frame's dispatch. Every call has an empty default; override what you need.

#include <cstdint>
#include <string>

#include "engine/net/disconnect_cause.h"
#include "engine/net/wire_value.h"

namespace engine {

class RoomPlayer;

class RoomCallbacks {
 public:
  virtual ~RoomCallbacks() = default;
  virtual void OnConnectedToMaster() {}
  virtual void OnDisconnected(DisconnectCause /*cause*/) {}
  virtual void OnCreatedRoom() {}
  virtual void OnCreateRoomFailed(int32_t /*code*/, const std::string& /*message*/) {}
  virtual void OnJoinedRoom() {}
  virtual void OnJoinRoomFailed(int32_t /*code*/, const std::string& /*message*/) {}
  virtual void OnJoinRandomFailed(int32_t /*code*/, const std::string& /*message*/) {}
  virtual void OnLeftRoom() {}
  virtual void OnPlayerEnteredRoom(RoomPlayer& /*player*/) {}
  virtual void OnPlayerLeftRoom(RoomPlayer& /*player*/) {}
  virtual void OnMasterClientSwitched(RoomPlayer& /*newMaster*/) {}
  /// `changed` holds the changed keys with their new values (null: removed).
  virtual void OnRoomPropertiesUpdate(const WireTable& /*changed*/) {}
  virtual void OnPlayerPropertiesUpdate(RoomPlayer& /*player*/, const WireTable& /*changed*/) {}
};

}  // namespace engine
