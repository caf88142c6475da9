#pragma once
// The fall into a ragdoll that the city's character and the match's avatar share: the
// step out of a vehicle one bails out of, and the swap of the walking body for the ragdoll.

#include "engine/core/game_object.h"
#include "engine/core/transform.h"

namespace game {

class RagdollFall {
 public:
  /// Moves `body` out of a vehicle: `exitDist` along its right, half a metre up and one
  /// metre ahead.
  static void StepOutOfVehicle(engine::Transform& body, float exitDist);
  /// Lays `ragdoll` a metre below `body`, hides `hidden` (the body's own object when null)
  /// and shows the ragdoll. False, with a log line, when there is no ragdoll to fall into:
  /// hiding the character with nothing to stand up from would leave the player stuck.
  static bool SwapIn(engine::Transform& body, engine::GameObject* hidden, engine::Transform* ragdoll);
};

}  // namespace game
