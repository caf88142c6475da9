#pragma once
// Distance and physics utilities: logs the distance between two objects every frame, and
// strips a ragdoll down to a plain model.

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/core/transform.h"

namespace game {

class CheckDistance : public engine::Component {
 public:
  engine::Ref<engine::Transform> player, enemy;

  /// Logs the distance between `player` and `enemy`.
  void Update() override;
  /// Destroys at once every joint, then every rigid body, then every collider of its
  /// hierarchy.
  void removeFromGo();
};

}  // namespace game
