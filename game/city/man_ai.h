#pragma once
// A person of the city: walker, police officer or gang member. Only the members the
// built systems use so far.

#include <cstdint>

#include "engine/core/component.h"
#include "engine/math/vector3.h"

namespace game {

class ManAI : public engine::Component {
 public:
  /// Held still by the freeze power.
  bool IsFrozen = false;

  /// Turns this person's gang hostile (the player walked into the gang's area).
  void AlertGang();
  /// A hit of `damage` pushing with `force`; `headHit` for a shot above the shoulders.
  void TakeDamage(int32_t damage, engine::Vector3 force, bool headHit);
  /// A shot nearby: false when the person only now starts to flee.
  bool GetScared();
  /// The dance grenade's explosion.
  void StartDancing();
  /// The freeze power holds this person still.
  void Freeze();
  /// The freeze power lets go.
  void UnFreeze();
};

}  // namespace game
