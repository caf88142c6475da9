#pragma once
// Marks a game object as a network object: its view id, its owner, the remote calls
// sent on it and the components whose state it streams. Put it first on a template's
// root so that the components after it see their identity in Awake.

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/net/net_behaviour.h"
#include "engine/net/rpc_info.h"
#include "engine/net/rpc_table.h"
#include "engine/net/rpc_target.h"

namespace engine {

class RoomClient;
class RoomPlayer;

class NetworkView final : public Component {
 public:
  /// The object's id in the room, the same on every client; 0 before it has one.
  int32_t viewId() const { return viewId_; }
  /// The owner's actor number; 0 for a room object the room holds (the master
  /// controls it), the taker's while a player has taken it over.
  int32_t ownerActor() const { return owner_; }
  /// Owned by the room rather than by a player; it outlives its creator and any taker.
  bool isRoomObject() const { return roomObject_; }
  /// This client controls the object: its own object, a room object it has taken over,
  /// or on the master a room object the room holds.
  bool isMine() const;
  /// The owning player, null for a room object the room holds or once the owner has left.
  RoomPlayer* owner() const;
  /// Asks the room to hand this room object to this client (the server answers
  /// everyone with the new owner; a view someone else holds is refused). False, with a
  /// log line, when it cannot be asked: not a room object, no id, not in a room.
  bool RequestOwnership();
  /// Gives a room object this client holds back to the room (the master controls it
  /// again). False, with a log line, when this client does not hold it.
  bool ReleaseOwnership();
  /// The interest group it was created in.
  uint8_t group = 0;

  /// Components whose OnSerializeView makes up this object's state stream, in order.
  std::vector<Ref<NetBehaviour>> observed;

  /// Sends a call by method name; targets that include this client run it at once.
  template <class... A>
  void RPC(std::string_view method, RpcTarget target, const A&... args) {
    SendRpc(method, target, 0, {ToWire(args)...});
  }
  /// Sends a call to one player.
  template <class... A>
  void RPC(std::string_view method, const RoomPlayer& player, const A&... args) {
    SendRpc(method, RpcTarget::Player, ActorOf(player), {ToWire(args)...});
  }

  /// Takes the identity the client is building this object with.
  void Awake() override;
  /// Leaves the client's list of views.
  void OnDestroy() override;

 private:
  // The client runs arriving calls; its view registry hands out identities.
  friend class RoomClient;
  friend class NetworkViewRegistry;

  void SendRpc(std::string_view method, RpcTarget target, int32_t actor, std::vector<WireValue> args);
  /// Runs a call on every network behaviour of this object that answers it. False
  /// (with a log line) when none does or the arguments do not match.
  bool RunRpc(std::string_view method, std::span<const WireValue> args, const RpcInfo& info);
  void SetIdentity(int32_t viewId, int32_t owner, bool roomObject);
  /// A new owner from the room; the object's network behaviours hear of it.
  void SetOwner(int32_t owner);
  static int32_t ActorOf(const RoomPlayer& player);
  RoomClient* Client() const;

  int32_t viewId_ = 0;
  int32_t owner_ = 0;
  bool roomObject_ = false;
};

}  // namespace engine
