#pragma once
// The settings of one match map, filled in by the scene: capacity, match length and the
// numbers the match code reads through the connection manager.

#include <cstdint>

namespace game {

struct MPMapInfo {
  /// Descriptive only.
  enum class MapName { NoobTown = 0, JackStreet = 1, ParkourPlayGround = 2 };
  /// Descriptive only; its numbers are not the match's mode codes.
  enum class GameMode { FreeForAll = 0, Sandbox = 1, TeamDeathMatch = 2 };

  MapName mapName = MapName::NoobTown;
  GameMode gameMode = GameMode::FreeForAll;
  int32_t MapId = 0;
  /// Room capacity, the random-join filter, and halved the size of each side.
  uint8_t maxPlayers = 0;
  /// Match length in seconds.
  int32_t matchTime = 0;
  int32_t pickUpLifetime = 0;
  /// Weapon range multiplier.
  float gunDistanceX = 1.0f;
  /// Minimum distance from other players for a free spawn point.
  float spawnPointDistance = 0.0f;
  /// Magazines an ammunition pick-up grants.
  int32_t ammoMultiplier = 2;
  /// Team DeathMatch score that ends the match.
  int32_t scoreLimit = 40;
};

}  // namespace game
