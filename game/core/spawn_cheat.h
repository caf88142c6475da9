#pragma once
// A named spawn cheat of the phone: what it creates and where, relative to the character.

#include <string>

#include "engine/math/vector3.h"

namespace game {

struct SpawnCheat {
  /// The name typed in the phone's cheat app.
  std::string cheatName;
  /// Template created.
  std::string objectToSpawn;
  /// y: metres above the character, z: metres ahead of it (x is not used).
  engine::Vector3 spawnOffset{0.0f, 7.0f, 7.0f};
  /// The object takes the character's rotation; otherwise none.
  bool facePlayer = false;
};

}  // namespace game
