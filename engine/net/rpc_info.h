#pragma once
// What a remote call's handler learns about the call: the real sender (stamped by the
// server) and when the server relayed it.

#include <cstdint>

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/net/room_player.h"

namespace engine {

class NetworkView;

struct RpcInfo {
  Ref<RoomPlayer> sender;    // null when the sender has left since
  int32_t senderActor = 0;
  Ref<Component> viewRef;   // the view the call came in on
  int32_t serverStamp = 0;   // server milliseconds when relayed

  /// The view, or null once destroyed.
  NetworkView* view() const;
};

}  // namespace engine
