#pragma once
// The police helicopter of a high wanted level. Only the members the built systems use so far.

#include <cstdint>

#include "engine/core/component.h"

namespace game {

class PoliceHelicopter : public engine::Component {
 public:
  /// A shot on the body.
  void TakeDamage(int32_t damage);
  /// A shot on the pilot.
  void TakeDamageToPilot(int32_t damage);
  /// Brought down; `explosion` false when it falls apart without blowing up.
  void Destruct(bool explosion);
};

}  // namespace game
