#pragma once
// A buyable property's sign (tagged "Propt"): the lock stays until the property is bought.

#include <cstdint>

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/core/transform.h"

namespace game {

class PropertyDealer : public engine::Component {
 public:
  int32_t price = 2000;
  /// What blocks the property until it is bought.
  engine::Ref<engine::GameObject> lockObject;
  /// Where the purchase effect plays.
  engine::Ref<engine::Transform> particlePos;
  /// Set from the property save before the first frame, and by the purchase.
  bool bought = false;

  /// A property bought in the save: its lock and its sign go.
  void Start() override;
  /// Called by the shop after it took the price.
  void UnlockProperty();
};

}  // namespace game
