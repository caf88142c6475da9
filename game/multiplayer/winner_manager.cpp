#include "game/multiplayer/winner_manager.h"

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/net/room.h"
#include "engine/net/room_client.h"
#include "game/multiplayer/match_protocol.h"
#include "game/multiplayer/mp_game_manager.h"

namespace game {

void WinnerManager::ShowWinner(int32_t winnerActor) {
  const MPGameManager* match = MPGameManager::Instance();
  if (match == nullptr) return;
  if (match->gameMode == 2) {
    engine::Log::Info(std::string("io wewon ") + (match->we_won ? "True" : "False"));
    if (headline) headline->SetText(match->we_won ? "GG Victory" : "Mission Failed! We'll get'em next time!");
    return;
  }
  const engine::RoomClient* client = engine::Engine::Current().FindModule<engine::RoomClient>();
  const engine::Room* room = client != nullptr ? client->currentRoom() : nullptr;
  if (room == nullptr) return;
  for (const engine::RoomPlayer* p : room->players()) {
    if (p->actorNumber() != winnerActor) continue;
    if (headline) headline->SetText(MatchProtocol::SafePeerText(p->nickName()) + " is the best gonk");
    if (auto kills = MatchProtocol::ReadInt(p->customProperties(), MatchProtocol::kKillsKey); kills && score) {
      score->SetText("Kills : " + std::to_string(*kills));
    }
  }
}

}  // namespace game
