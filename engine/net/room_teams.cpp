/*
 * Keeps a list of room players for each of two teams, derived from a team code that each player
 * carries as a custom property. Joining or switching only writes that property on the local
 * player; the lists change when the room client's callbacks arrive, so a count read right after a
 * successful join may not include the player yet. List slots are code minus one, so team 2 is at
 * index 1.
 */
#include "engine/net/room_teams.h"

#include "engine/core/log.h"
#include "engine/net/room.h"
#include "engine/net/room_client.h"

namespace engine {

RoomTeams::RoomTeams(Engine& engine) : engine_(engine), teams_{{1, "Blue"}, {2, "Red"}}, members_(2) {
  engine_.Module<RoomClient>().AddCallbackTarget(this);
}

void RoomTeams::OnShutdown() {
  // The client is looked up again and may be absent by now, in which case there is nothing to
  // unregister from.
  if (RoomClient* client = engine_.FindModule<RoomClient>()) client->RemoveCallbackTarget(this);
}

// Returns 0 for no team. A byte is returned unchecked, so callers test it with Known before
// indexing; an integer counts only from 1 to 255, so 257 gives 0 instead of wrapping to team 1.
uint8_t RoomTeams::GetTeamOf(const RoomPlayer& player) {
  const WireValue* v = player.customProperties().Find(kTeamKey);
  if (v == nullptr) return 0;
  if (const uint8_t* b = v->AsByte()) return *b;
  if (const int32_t* i = v->AsInt(); i != nullptr && *i > 0 && *i < 256) return static_cast<uint8_t>(*i);
  return 0;
}

bool RoomTeams::JoinTeam(uint8_t code) {
  RoomPlayer& local = engine_.Module<RoomClient>().localPlayer();
  if (!Known(code)) {
    Log::Warning("Team " + std::to_string(code) + " does not exist");
    return false;
  }
  if (const uint8_t current = GetTeamOf(local); current != 0) {
    Log::Warning("Player is already in team " + std::to_string(current));
    return false;
  }
  WireTable team;
  team.Set(kTeamKey, WireValue::OfByte(code));
  local.SetCustomProperties(team);
  return true;
}

bool RoomTeams::SwitchTeam(uint8_t code) {
  RoomPlayer& local = engine_.Module<RoomClient>().localPlayer();
  const uint8_t current = GetTeamOf(local);
  if (!Known(code) || current == 0 || current == code) {
    Log::Warning("Cannot switch to team " + std::to_string(code) + " from team " + std::to_string(current));
    return false;
  }
  WireTable team;
  team.Set(kTeamKey, WireValue::OfByte(code));
  local.SetCustomProperties(team);
  return true;
}

int RoomTeams::GetTeamMembersCount(uint8_t code) const {
  if (!Known(code)) return 0;
  int count = 0;
  for (const Ref<RoomPlayer>& p : members_[code - 1]) count += p ? 1 : 0;
  return count;
}

bool RoomTeams::TryGetTeamMembers(uint8_t code, std::vector<RoomPlayer*>& members) const {
  members.clear();
  if (!Known(code)) return false;
  for (const Ref<RoomPlayer>& p : members_[code - 1]) {
    if (p) members.push_back(p.get());
  }
  return true;
}

void RoomTeams::My_UpdateTeams() {
  // Clearing comes before the room check, so having no room leaves both lists empty.
  for (auto& list : members_) list.clear();
  Room* room = engine_.Module<RoomClient>().currentRoom();
  if (room == nullptr) return;
  for (RoomPlayer* player : room->players()) {
    const uint8_t code = GetTeamOf(*player);
    if (Known(code)) members_[code - 1].emplace_back(player);
  }
}

// Searches every list, since the player's property may already name the new team; emptied
// references are dropped too.
void RoomTeams::Remove(const RoomPlayer& player) {
  for (auto& list : members_) {
    std::erase_if(list, [&](const Ref<RoomPlayer>& p) { return !p || p.get() == &player; });
  }
}

void RoomTeams::OnLeftRoom() {
  for (auto& list : members_) list.clear();
}

void RoomTeams::OnPlayerEnteredRoom(RoomPlayer& player) {
  const uint8_t code = GetTeamOf(player);
  if (Known(code)) members_[code - 1].emplace_back(&player);
}

void RoomTeams::OnPlayerLeftRoom(RoomPlayer& player) { Remove(player); }

void RoomTeams::OnPlayerPropertiesUpdate(RoomPlayer& player, const WireTable& changed) {
  // Changes to other properties leave the lists and their order untouched.
  if (changed.Find(kTeamKey) == nullptr) return;
  Remove(player);
  const uint8_t code = GetTeamOf(player);
  if (Known(code)) members_[code - 1].emplace_back(&player);
}

}  // namespace engine
