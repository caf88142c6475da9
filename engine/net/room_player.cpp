/*
 * Derives master status from the client's current room on demand and routes property writes
 * through the client.
 */
#include "engine/net/room_player.h"

#include "engine/net/room.h"
#include "engine/net/room_client.h"

namespace engine {

RoomPlayer::RoomPlayer(RoomClient& client, int32_t actorNumber, std::string nickName, bool isLocal)
    : client_(&client), actorNumber_(actorNumber), nickName_(std::move(nickName)), isLocal_(isLocal) {}

RoomPlayer::~RoomPlayer() = default;

// Actor 0 has no room number, so it must not match a master id of 0.
bool RoomPlayer::isMasterClient() const {
  const Room* room = client_->currentRoom();
  return room != nullptr && actorNumber_ != 0 && room->masterClientId() == actorNumber_;
}

// Merges without waiting, so the local copy can hold values the server then refuses.
void RoomPlayer::SetCustomProperties(const WireTable& changes) {
  properties_.Merge(changes);
  client_->SendPlayerProperties(*this, changes);
}

}  // namespace engine
