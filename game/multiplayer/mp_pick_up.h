#pragma once
// An ammunition pick-up the master drops where a player died: gone after its lifetime
// (each client that holds it reports it; the master removes it once).

#include "engine/core/component.h"

namespace game {

class MPPickUp : public engine::Component {
 public:
  /// Seconds before it goes by itself.
  float lifeTime = 10.0f;

  void Start() override;
  /// Asks the master to remove it.
  void Die();

  const engine::MethodTable& Methods() const override;
};

}  // namespace game
