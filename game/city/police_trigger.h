#pragma once
// The melee volume of a hostile person: the player stepping in starts the hitting,
// stepping out stops it.

#include "engine/core/component.h"
#include "engine/core/ref.h"

namespace game {

class ManAI;

class PoliceTrigger : public engine::Component {
 public:
  /// The person on the parent object.
  engine::Ref<ManAI> man;

  void Awake() override;
  void OnTriggerEnter(engine::Collider& other) override;
  void OnTriggerExit(engine::Collider& other) override;
};

}  // namespace game
