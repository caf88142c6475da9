#pragma once
// Base of components that answer remote calls or take part in a state stream on a
// network object.

#include <cstdint>

#include "engine/core/component.h"
#include "engine/net/net_stream.h"
#include "engine/net/rpc_table.h"

namespace engine {

class NetworkView;

class NetBehaviour : public Component {
 public:
  /// The remote calls this class answers; none by default.
  virtual const RpcTable& Rpcs() const;
  /// Writes (owner) or reads (everyone else) this component's stream values, in order.
  virtual void OnSerializeView(NetStream& /*stream*/) {}
  /// Another client took this room object over, or it came back: `isMine()` may have
  /// changed. `previousOwner` is the actor that had it (0: the room).
  virtual void OnOwnerChanged(int32_t /*previousOwner*/) {}
  /// The network view of this object or its nearest parent with one, or null.
  NetworkView* view() const;
};

}  // namespace engine
