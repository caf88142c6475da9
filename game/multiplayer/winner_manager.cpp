/*
 * Runs two independent parts of the victory scene. Enabling the object starts a chain of timed
 * explosions, in which MakeExplosion schedules its own successor until the points run out.
 * ShowWinner writes the headline, picks the room's players to honour and hands each to
 * SetUpWinner, which dresses and activates the next stand. The stands are shared out through
 * playerC, which moves forward with each player placed, so the order of the room's player list
 * decides who stands where.
 */
#include "game/multiplayer/winner_manager.h"

#include <string>

#include "engine/anim/animator.h"
#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/net/room.h"
#include "engine/net/room_client.h"
#include "engine/net/room_teams.h"
#include "engine/render/skinned_mesh_renderer.h"
#include "game/customisation/costume_parts.h"
#include "game/multiplayer/avatar_ik.h"
#include "game/multiplayer/match_protocol.h"
#include "game/multiplayer/mp_game_manager.h"

namespace game {

namespace {
constexpr float kFirstBlast = 1.0f;
// The explosion the points show: no reach, no push, an ordinary grenade's look.
constexpr int32_t kBlastGunId = 2;

const engine::Room* CurrentRoom() {
  const engine::RoomClient* client = engine::Engine::Current().FindModule<engine::RoomClient>();
  return client != nullptr ? client->currentRoom() : nullptr;
}

engine::Transform* ChildPath(engine::Transform* from) {
  // Each index picks a child of the transform reached so far: child 1 of the stand, then child 2
  // of that, and so on. A rig with too few children gives null instead of a wrong bone.
  for (int index : WinnerManager::kHeadBonePath) {
    if (from == nullptr || index >= from->childCount()) return nullptr;
    from = from->GetChild(index);
  }
  return from;
}
}  // namespace

void WinnerManager::OnEnable() {
  // Enabling again restarts the chain at the first point, and the cancel keeps a leftover timer
  // from running a second chain beside it.
  explosionId = 0;
  CancelInvoke("MakeExplosion");
  Invoke("MakeExplosion", kFirstBlast);
}

void WinnerManager::MakeExplosion() {
  // Covers an empty list of points, where the first timer still fires.
  if (explosionId < 0 || static_cast<size_t>(explosionId) >= bombPos.size()) return;
  const engine::Transform* point = bombPos[static_cast<size_t>(explosionId)].get();
  MPGameManager* match = MPGameManager::Instance();
  if (point != nullptr && match != nullptr) match->MakeExplosion(point->position(), 0.0f, 0.0f, false, kBlastGunId);
  // The index advances even when the point or the match is missing, so one empty entry does not
  // stop the chain. With three points the last call leaves it at 3 and schedules nothing more.
  ++explosionId;
  if (static_cast<size_t>(explosionId) < bombPos.size()) Invoke("MakeExplosion", engine::Random::Range(0.5f, 1.5f));
}

void WinnerManager::ShowWinner(int32_t winnerActor) {
  const MPGameManager* match = MPGameManager::Instance();
  const engine::Room* room = CurrentRoom();
  if (match == nullptr) return;
  if (match->gameMode == 2) {
    engine::Log::Info(std::string("io wewon ") + (match->we_won ? "True" : "False"));
    if (winnerName) winnerName->SetText(match->we_won ? "GG Victory" : "Mission Failed! We'll get'em next time!");
    // A level ending shows team 2.
    const uint8_t shown = match->score_team_1 > match->score_team_2 ? 1 : 2;
    // The headline is already set by now, so it appears even without a room; the stands need the
    // room's player list.
    if (room == nullptr) return;
    for (const engine::RoomPlayer* p : room->players()) {
      if (engine::RoomTeams::GetTeamOf(*p) == shown) SetUpWinner(p->actorNumber());
    }
    return;
  }
  if (room == nullptr) return;
  for (const engine::RoomPlayer* p : room->players()) {
    if (p->actorNumber() != winnerActor) continue;
    if (winnerName) winnerName->SetText(MatchProtocol::SafePeerText(p->nickName()) + " is the best gonk");
    // A player without a kill count leaves the score text as it was.
    if (auto kills = MatchProtocol::ReadInt(p->customProperties(), MatchProtocol::kKillsKey); kills && score) {
      score->SetText("Kills : " + std::to_string(*kills));
    }
    SetUpWinner(p->actorNumber());
  }
}

void WinnerManager::SetUpWinner(int32_t actor) {
  if (playerC < 0 || static_cast<size_t>(playerC) >= players.size()) {
    engine::Log::Info("No stand left for actor " + std::to_string(actor));
    return;
  }
  // Kept because playerC moves on below, while the name tag still needs this stand's index.
  const size_t slot = static_cast<size_t>(playerC);
  engine::Transform* stand = players[slot].get();
  const engine::Room* room = CurrentRoom();
  const engine::RoomPlayer* player = nullptr;
  if (room != nullptr) {
    for (const engine::RoomPlayer* p : room->players()) {
      if (p->actorNumber() == actor) player = p;
    }
  }
  // The costume is the one the player's avatar wears here.
  const engine::GameObject* tagged = player != nullptr ? player->tagObject.get() : nullptr;
  const AvatarIk* ik = tagged != nullptr ? tagged->GetComponent<AvatarIk>() : nullptr;
  if (stand == nullptr || ik == nullptr) {
    engine::Log::Info("Actor " + std::to_string(actor) + " has no avatar left to stand for");
    return;
  }
  // The stand is claimed only after the checks above, so a player whose avatar is gone does not
  // use one up.
  ++playerC;
  if (auto* dancer = stand->gameObject()->GetComponentInChildren<engine::Animator>(true)) {
    dancer->SetInteger("DanceId", engine::Random::Range(0, 3));
  }
  const Costume& costume = ik->myCostume;
  if (const GonkTemplate* parts = gonkTemplate.get()) {
    engine::Transform* head = ChildPath(stand);
    CostumeParts::CopyItem(parts->HeadWears.get(), costume.hatId, head);
    CostumeParts::CopyItem(parts->Glasses.get(), costume.eyewearId, head);
    CostumeParts::CopyItem(parts->Moustaches.get(), costume.facialHair, head);
    if (stand->childCount() > 0) {
      auto* body = stand->GetChild(0)->gameObject()->GetComponent<engine::SkinnedMeshRenderer>();
      CostumeParts::PaintBody(*parts, costume, body, stand->gameObject()->name);
    }
  }
  stand->gameObject()->SetActive(true);
  const MPGameManager* match = MPGameManager::Instance();
  // The name tag is child 2, so the stand needs at least three children before it can be fetched.
  if (match != nullptr && match->gameMode == 2 && stand->childCount() > 2) {
    stand->GetChild(2)->gameObject()->SetActive(true);
    if (slot < standNames.size() && standNames[slot]) {
      engine::Text* name = standNames[slot].get();
      name->SetText(MatchProtocol::SafePeerText(player != nullptr ? player->nickName() : std::string()));
      // The colour follows the local player's result, not the named player's team: blue after a
      // win, red otherwise.
      name->color = match->we_won ? engine::Color::blue() : engine::Color::red();
      name->gameObject()->SetActive(true);
    }
  }
}

const engine::MethodTable& WinnerManager::Methods() const {
  static const engine::MethodTable table =
      engine::MethodTable::Of<WinnerManager>("WinnerManager", {{"MakeExplosion", &WinnerManager::MakeExplosion}});
  return table;
}

}  // namespace game
