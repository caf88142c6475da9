#pragma once
// The room this client is in: its name, flags, properties and players.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/net/room_player.h"
#include "engine/net/wire_value.h"

namespace engine {

class RoomClient;

class Room {
 public:
  /// The room's name, unique on its server.
  const std::string& name() const { return name_; }
  /// Listed to random joins.
  bool isVisible() const { return visible_; }
  /// Accepts new players.
  bool isOpen() const { return open_; }
  /// Master client only; others are refused by the server (and logged).
  void SetVisible(bool visible);
  /// Master client only, like SetVisible.
  void SetOpen(bool open);
  /// 0: no limit.
  uint8_t maxPlayers() const { return maxPlayers_; }
  /// Players in the room, this client's included.
  int playerCount() const { return static_cast<int>(players_.size()); }
  /// The room's properties as last heard (the master's own writes count at once).
  const WireTable& customProperties() const { return properties_; }
  /// Merges at once and sends; only the master client's writes are kept.
  void SetCustomProperties(const WireTable& changes);
  /// Keys listed to the lobby (random-join filters match these).
  const WireTable& lobbyKeys() const { return lobbyKeys_; }
  /// The actor number of the master client.
  int32_t masterClientId() const { return master_; }

  /// Players in actor-number order.
  std::vector<RoomPlayer*> players() const;
  /// The player with that actor number, or null.
  RoomPlayer* GetPlayer(int32_t actor) const;

 private:
  // Only the client makes rooms and writes what the server reports.
  friend class RoomClient;

  Room(RoomClient& client, std::string name);
  void SetFlags(bool visible, bool open) {
    visible_ = visible;
    open_ = open;
  }
  void SetMaxPlayers(uint8_t n) { maxPlayers_ = n; }
  void SetMaster(int32_t actor) { master_ = actor; }
  WireTable& properties() { return properties_; }
  WireTable& lobbyKeysMutable() { return lobbyKeys_; }
  /// Adds a remote player (the local one is owned by the client and only listed).
  RoomPlayer* AddPlayer(std::unique_ptr<RoomPlayer> player);
  void ListLocal(RoomPlayer* local);
  /// Takes a player out; the caller releases it after its callbacks.
  std::unique_ptr<RoomPlayer> RemovePlayer(int32_t actor);
  /// Releases every player it owns (the room is left).
  void Clear();

  struct Entry {
    int32_t actor;
    RoomPlayer* player;
    std::unique_ptr<RoomPlayer> owned;  // null for the local player
  };

  RoomClient* client_;
  std::string name_;
  bool visible_ = true;
  bool open_ = true;
  uint8_t maxPlayers_ = 0;
  int32_t master_ = 0;
  WireTable properties_;
  WireTable lobbyKeys_;
  std::vector<Entry> players_;  // rising actor numbers
};

}  // namespace engine
