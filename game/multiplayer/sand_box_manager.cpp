#include "game/multiplayer/sand_box_manager.h"

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/math/quaternion.h"
#include "engine/net/room.h"
#include "engine/net/room_client.h"
#include "game/multiplayer/match_protocol.h"

namespace game {

void SandBoxManager::Start() {
  engine::RoomClient* client = gameObject()->engine().FindModule<engine::RoomClient>();
  if (client == nullptr || !client->inRoom() || !client->isMasterClient()) return;
  // The car stands on map 0; the other maps have no place for it.
  const auto map = MatchProtocol::ReadInt(client->currentRoom()->customProperties(), MatchProtocol::kMapKey);
  if (map.value_or(0) != 0) return;
  client->InstantiateRoomObject(MatchProtocol::kCar, {1004.0f, 6.0f, -1.6f}, engine::Quaternion::identity());
}

}  // namespace game
