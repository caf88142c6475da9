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
  Room(RoomClient& client, std::string name);

  const std::string& name() const { return name_; }
  bool isVisible() const { return visible_; }
  bool isOpen() const { return open_; }
  /// Master client only; others are refused by the server (and logged).
  void SetVisible(bool visible);
  void SetOpen(bool open);
  /// 0: no limit.
  uint8_t maxPlayers() const { return maxPlayers_; }
  int playerCount() const { return static_cast<int>(players_.size()); }
  const WireTable& customProperties() const { return properties_; }
  /// Merges at once and sends; only the master client's writes are kept.
  void SetCustomProperties(const WireTable& changes);
  /// Keys listed to the lobby (random-join filters match these).
  const WireTable& lobbyKeys() const { return lobbyKeys_; }
  int32_t masterClientId() const { return master_; }

  /// Players in actor-number order.
  std::vector<RoomPlayer*> players() const;
  RoomPlayer* GetPlayer(int32_t actor) const;

  // Used by the client.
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
  void Clear();

 private:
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
