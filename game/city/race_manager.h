#pragma once
// The story's checkpoint race. Only the members the built systems use so far.

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/core/transform.h"

namespace game {

class RaceManager : public engine::Component {
 public:
  /// The current race car; a replaced delivery car registers here so the race start
  /// removes it.
  engine::Ref<engine::Transform> car;

  /// Counts the race in; called by the mission giver after it activated the race.
  void StartCountDown();
};

}  // namespace game
