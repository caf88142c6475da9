/*
 * Supplies the defaults: one shared empty call table, and a view lookup repeated on each call.
 */
#include "engine/net/net_behaviour.h"

#include "engine/core/game_object.h"
#include "engine/net/network_view.h"

namespace engine {

const RpcTable& NetBehaviour::Rpcs() const {
  static const RpcTable none;
  return none;
}

NetworkView* NetBehaviour::view() const { return GetComponentInParent<NetworkView>(true); }

}  // namespace engine
