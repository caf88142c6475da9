#include "game/multiplayer/winner_manager.h"

#include <cstdlib>

#include "engine/anim/animator.h"
#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/random.h"
#include "engine/net/room_teams.h"
#include "engine/render/mesh_renderer.h"
#include "game/multiplayer/avatar_ik.h"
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
    // A level ending shows team 2.
    const uint8_t shown = match->score_team_1 > match->score_team_2 ? 1 : 2;
    const engine::RoomClient* client = engine::Engine::Current().FindModule<engine::RoomClient>();
    const engine::Room* room = client != nullptr ? client->currentRoom() : nullptr;
    if (room == nullptr) return;
    for (const engine::RoomPlayer* p : room->players()) {
      if (engine::RoomTeams::GetTeamOf(*p) == shown) SetUpWinner(p->actorNumber());
    }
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
    SetUpWinner(p->actorNumber());
  }
}

void WinnerManager::SetUpWinner(int32_t actor) {
  if (playerC < 0 || static_cast<size_t>(playerC) >= players.size()) return;
  const size_t slot = static_cast<size_t>(playerC);
  engine::Transform* stand = players[slot].get();
  ++playerC;
  if (stand == nullptr) return;
  const engine::RoomClient* client = engine::Engine::Current().FindModule<engine::RoomClient>();
  const engine::Room* room = client != nullptr ? client->currentRoom() : nullptr;
  const engine::RoomPlayer* player = nullptr;
  if (room != nullptr) {
    for (const engine::RoomPlayer* p : room->players()) {
      if (p->actorNumber() == actor) player = p;
    }
  }
  if (auto* anim = stand->gameObject()->GetComponentInChildren<engine::Animator>()) {
    anim->SetInteger("DanceId", engine::Random::Range(0, 3));
  }
  // The costume is the one the player's avatar wears here.
  const engine::GameObject* tagged = player != nullptr ? player->tagObject.get() : nullptr;
  const AvatarIk* ik = tagged != nullptr ? tagged->GetComponent<AvatarIk>() : nullptr;
  if (ik != nullptr && stand->childCount() > 0) {
    const float shade = 0.25f + 0.5f * static_cast<float>(std::abs(ik->myCostume.shirtId % 4)) / 3.0f;
    for (auto* r : stand->GetChild(0)->gameObject()->GetComponentsInChildren<engine::MeshRenderer>()) {
      if (r->gameObject()->name == "Shirt" && r->material()) r->material()->SetColor(engine::Color(shade, 0.3f, 1.0f - shade));
    }
  }
  stand->gameObject()->SetActive(true);
  const MPGameManager* match = MPGameManager::Instance();
  if (match != nullptr && match->gameMode == 2 && stand->childCount() > 2) {
    stand->GetChild(2)->gameObject()->SetActive(true);
    if (slot < standNames.size() && standNames[slot]) {
      engine::Text* name = standNames[slot].get();
      name->SetText(MatchProtocol::SafePeerText(player != nullptr ? player->nickName() : std::string()));
      name->color = match->we_won ? engine::Color::blue() : engine::Color::red();
      name->gameObject()->SetActive(true);
    }
  }
}

}  // namespace game
