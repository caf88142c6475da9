// The chat line over the network: the owner sends its line to the others; a receiver
// shows it under the name of the player who really sent the call.

#include "engine/core/engine.h"
#include "engine/net/network_view.h"
#include "engine/net/room_client.h"
#include "engine/net/room_player.h"
#include "game/multiplayer/match_protocol.h"
#include "game/multiplayer/mp_player_controller.h"
#include "game/multiplayer/mp_ui_manager.h"

namespace game {

void MPPlayerController::SendChatMessage(const std::string& msg) {
  engine::NetworkView* v = view();
  const engine::RoomClient* client = engine::Engine::Current().FindModule<engine::RoomClient>();
  if (v == nullptr || client == nullptr) return;
  // Peers still read the name from the call, so it is sent as before.
  MatchProtocol::Send(*v, "RecieveChatMessage", engine::RpcTarget::Others, client->localPlayer().nickName(), msg);
}

void MPPlayerController::RecieveChatMessage(const std::string& /*sender*/, const std::string& msg,
                                            const engine::RpcInfo& info) {
  if (!MatchProtocol::Admit("RecieveChatMessage", info)) return;
  // Any client can put any name in the call: the room's own record of who sent it is the
  // name shown. A sender gone from the room is not shown at all.
  const engine::RoomPlayer* from = info.sender.get();
  if (from == nullptr) return;
  const std::string name = from->nickName().empty() ? "Player " + std::to_string(info.senderActor) : from->nickName();
  if (MPUIManager* ui = MPUIManager::Instance()) ui->AddChatMessage(name, msg, false);
}

}  // namespace game
