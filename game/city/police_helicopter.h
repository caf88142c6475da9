#pragma once
// The police helicopter of a high wanted level. Only the members the built systems use so far.

#include <cstdint>

#include "engine/core/component.h"

namespace game {

class PoliceHelicopter : public engine::Component {
 public:
  /// Metres above the target it hovers, and its sideways offset.
  float heliHeight = 20.0f;
  float xOffset = 20.0f;
  /// A patrolling helicopter, not sent after the player.
  bool IsIdle = false;
  /// Chasing the police target; cleared when the chase ends and it flies off.
  bool IsChasingPlayer = true;
  /// The police target moved (to the decoy or back to the player).
  void UpdateTarget();
  /// A shot on the body.
  void TakeDamage(int32_t damage);
  /// A shot on the pilot.
  void TakeDamageToPilot(int32_t damage);
  /// Brought down; `explosion` false when it falls apart without blowing up.
  void Destruct(bool explosion);
};

}  // namespace game
