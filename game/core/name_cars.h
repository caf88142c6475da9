#pragma once
// Naming utilities for scene building: reports the cars' name suffixes, numbers the cars'
// ids and renames ragdoll bones.

#include <vector>

#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/core/ref.h"

namespace game {

class NameCars : public engine::Component {
 public:
  std::vector<engine::Ref<engine::GameObject>> cars;

  /// Logs, for each car named with a "_", the part after it and where the "_" is.
  void SetNamesandIds();
  /// Each car's vehicle id becomes its index in `cars`.
  void SetID();
  /// Every "_" in the names of its hierarchy becomes ":"; each new name is logged.
  void RenameRagdoll();
};

}  // namespace game
