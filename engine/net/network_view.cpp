/*
 * Ties a game object to its room through the engine's RoomClient. Awake claims an identity from
 * the client and OnDestroy gives the view up. Outgoing calls and ownership requests are passed to
 * the client, which calls back into RunRpc and SetOwner when something arrives. Without a client,
 * queries answer false or null, and requests do nothing.
 */
#include "engine/net/network_view.h"

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/net/room.h"
#include "engine/net/room_client.h"

namespace engine {

NetworkView* RpcInfo::view() const { return dynamic_cast<NetworkView*>(viewRef.get()); }

RoomClient* NetworkView::Client() const {
  return gameObject() != nullptr ? gameObject()->engine().FindModule<RoomClient>() : nullptr;
}

int32_t NetworkView::ActorOf(const RoomPlayer& player) { return player.actorNumber(); }

bool NetworkView::isMine() const {
  RoomClient* client = Client();
  if (client == nullptr || !client->inRoom()) return false;
  // Owner 0 on a room object means that the room holds it, so control follows whoever is master at
  // the moment.
  if (roomObject_ && owner_ == 0) return client->isMasterClient();
  return owner_ == client->localPlayer().actorNumber();
}

RoomPlayer* NetworkView::owner() const {
  RoomClient* client = Client();
  if (client == nullptr || owner_ == 0 || client->currentRoom() == nullptr) return nullptr;
  return client->currentRoom()->GetPlayer(owner_);
}

bool NetworkView::RequestOwnership() {
  RoomClient* client = Client();
  if (client == nullptr) {
    Log::Warning("Ownership of view " + std::to_string(viewId_) + " not asked: no room client");
    return false;
  }
  return client->SendOwnership(*this, true);
}

bool NetworkView::ReleaseOwnership() {
  RoomClient* client = Client();
  if (client == nullptr) return false;
  return client->SendOwnership(*this, false);
}

void NetworkView::SetOwner(int32_t owner) {
  // A repeated owner is dropped here, so behaviours hear of real changes only.
  if (owner == owner_) return;
  const int32_t previous = owner_;
  // Stored before the callbacks, so that isMine() inside OnOwnerChanged already answers for the
  // new owner.
  owner_ = owner;
  if (gameObject() == nullptr) return;
  for (NetBehaviour* behaviour : gameObject()->GetComponents<NetBehaviour>()) behaviour->OnOwnerChanged(previous);
}

void NetworkView::SetIdentity(int32_t viewId, int32_t owner, bool roomObject) {
  viewId_ = viewId;
  owner_ = owner;
  roomObject_ = roomObject;
}

void NetworkView::Awake() {
  if (RoomClient* client = Client()) client->ClaimIdentity(*this);
}

void NetworkView::OnDestroy() {
  if (RoomClient* client = Client()) client->ForgetView(*this);
}

void NetworkView::SendRpc(std::string_view method, RpcTarget target, int32_t actor, std::vector<WireValue> args) {
  RoomClient* client = Client();
  if (client == nullptr) {
    Log::Warning("RPC \"" + std::string(method) + "\" not sent: no room client");
    return;
  }
  client->SendRpc(*this, method, target, actor, std::move(args));
}

bool NetworkView::RunRpc(std::string_view method, std::span<const WireValue> args, const RpcInfo& info) {
  if (gameObject() == nullptr) return false;
  bool found = false;
  bool ran = false;
  for (NetBehaviour* behaviour : gameObject()->GetComponents<NetBehaviour>()) {
    const RpcEntry* entry = behaviour->Rpcs().Find(method);
    if (entry == nullptr) continue;
    found = true;
    // The call stands left of ||, so each handler runs even after an earlier one has succeeded;
    // swapped, the first success would skip the rest.
    ran = entry->call(*behaviour, args, info) || ran;
  }
  const std::string where = "RPC \"" + std::string(method) + "\" on view " + std::to_string(viewId_);
  if (!found) {
    Log::Warning(where + " has no handler");
    return false;
  }
  // One handler whose arguments match is enough to keep this quiet.
  if (!ran) Log::Warning(where + ": arguments do not match");
  return ran;
}

}  // namespace engine
