#pragma once
// A booth that copies whatever stands in it: people, vehicles and loose props entering its
// trigger volume are listed, and K (or `MakeClone`) puts a copy of each at `clonePos`.

#include <vector>

#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/core/ref.h"
#include "engine/core/transform.h"

namespace engine {
class Collider;
}

namespace game {

class CloneMachine : public engine::Component {
 public:
  /// What stands in the machine now (dead entries are dropped as they are met).
  std::vector<engine::Ref<engine::GameObject>> objectsToClone;
  /// The machine's own point (scene data, unused).
  engine::Ref<engine::Transform> objPos;
  /// Where copies appear; outside the volume, so a copy never lists itself.
  engine::Ref<engine::Transform> clonePos;

  /// K copies what is listed.
  void Update() override;
  void OnTriggerEnter(engine::Collider& other) override;
  void OnTriggerExit(engine::Collider& other) override;
  /// A copy of each listed object still in the world, at `clonePos` with no rotation.
  void MakeClone();

  /// The whole thing a collider belongs to: a loose prop ("Phzx") itself, else the person,
  /// the vehicle or the body it is part of, else its own object; null for the player.
  static engine::GameObject* Subject(engine::Collider& collider);

  const engine::MethodTable& Methods() const override;
};

}  // namespace game
