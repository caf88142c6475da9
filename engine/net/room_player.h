#pragma once
// One player of the current room as this client sees it (the local player exists
// outside rooms too). Weak references to it read null once the player has left.

#include <cstdint>
#include <string>

#include "engine/core/game_object.h"
#include "engine/core/object.h"
#include "engine/core/ref.h"
#include "engine/net/wire_value.h"

namespace engine {

class RoomClient;

class RoomPlayer final : public Object {
 public:
  ~RoomPlayer() override;

  /// Rising per room, from 1; 0 for the local player outside a room.
  int32_t actorNumber() const { return actorNumber_; }
  /// The name the player chose (SetNickName on its client).
  const std::string& nickName() const { return nickName_; }
  /// This client's own player.
  bool isLocal() const { return isLocal_; }
  /// The room's master client.
  bool isMasterClient() const;
  /// The player's properties as last heard (own writes count at once).
  const WireTable& customProperties() const { return properties_; }
  /// Merges `changes` (null removes a key) into the local copy at once and sends
  /// them; the server accepts them only from the player itself.
  void SetCustomProperties(const WireTable& changes);

  /// A local-only object the game ties to this player (its avatar).
  Ref<GameObject> tagObject;

 private:
  // Only the client makes players and writes what the server reports; the room
  // releases the players it owns.
  friend class RoomClient;
  friend class Room;

  RoomPlayer(RoomClient& client, int32_t actorNumber, std::string nickName, bool isLocal);
  void SetActorNumber(int32_t actor) { actorNumber_ = actor; }
  void SetNickNameLocal(std::string name) { nickName_ = std::move(name); }
  WireTable& properties() { return properties_; }
  /// Makes weak references read null (the player left).
  void Release() { ReleaseHandle(); }

  RoomClient* client_;  // the owner of this player; outlives it
  int32_t actorNumber_;
  std::string nickName_;
  bool isLocal_;
  WireTable properties_;
};

}  // namespace engine
