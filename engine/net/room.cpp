/*
 * Holds the joined room's state and its players, sorted by actor number. Public setters change the
 * local copy at once and pass the change to the client, which sends it. Remote players are owned
 * by their entries, while the local one is only listed and survives the room.
 */
#include "engine/net/room.h"

#include <algorithm>

#include "engine/net/net_message.h"
#include "engine/net/room_client.h"

namespace engine {

Room::Room(RoomClient& client, std::string name) : client_(&client), name_(std::move(name)) {}

void Room::SetVisible(bool visible) {
  visible_ = visible;
  client_->SendRoomFlag(static_cast<uint8_t>(RoomFlag::Visible), visible);
}

void Room::SetOpen(bool open) {
  open_ = open;
  client_->SendRoomFlag(static_cast<uint8_t>(RoomFlag::Open), open);
}

void Room::SetCustomProperties(const WireTable& changes) {
  // Merged before sending, so the caller reads its own change back without waiting for the server.
  properties_.Merge(changes);
  client_->SendRoomProperties(changes);
}

std::vector<RoomPlayer*> Room::players() const {
  std::vector<RoomPlayer*> out;
  out.reserve(players_.size());
  for (const Entry& e : players_) out.push_back(e.player);
  return out;
}

RoomPlayer* Room::GetPlayer(int32_t actor) const {
  for (const Entry& e : players_) {
    if (e.actor == actor) return e.player;
  }
  return nullptr;
}

namespace {
template <class Entries>
auto InsertAt(Entries& entries, int32_t actor) {
  // The first entry with a higher number: with 1 and 3 listed, 2 goes in before 3.
  return std::find_if(entries.begin(), entries.end(), [&](const auto& e) { return e.actor > actor; });
}
}  // namespace

RoomPlayer* Room::AddPlayer(std::unique_ptr<RoomPlayer> player) {
  // A player already listed is refused, and the new copy is freed with the argument.
  if (player == nullptr || GetPlayer(player->actorNumber()) != nullptr) return nullptr;
  RoomPlayer* raw = player.get();
  const int32_t actor = raw->actorNumber();
  players_.insert(InsertAt(players_, actor), Entry{actor, raw, std::move(player)});
  return raw;
}

void Room::ListLocal(RoomPlayer* local) {
  if (local == nullptr || GetPlayer(local->actorNumber()) != nullptr) return;
  players_.insert(InsertAt(players_, local->actorNumber()), Entry{local->actorNumber(), local, nullptr});
}

std::unique_ptr<RoomPlayer> Room::RemovePlayer(int32_t actor) {
  for (auto it = players_.begin(); it != players_.end(); ++it) {
    if (it->actor == actor) {
      // Moved out before the erase, so the player outlives its entry. The result is null for the
      // local player as well as for an unknown one.
      std::unique_ptr<RoomPlayer> owned = std::move(it->owned);
      players_.erase(it);
      return owned;
    }
  }
  return nullptr;
}

void Room::Clear() {
  for (Entry& e : players_) {
    if (e.owned) e.owned->Release();
  }
  players_.clear();
}

}  // namespace engine
