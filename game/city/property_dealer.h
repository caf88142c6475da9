#pragma once
// A buyable property's sign (tagged "Propt"). Only the members the built systems use.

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
  bool bought = false;

  /// Called by the shop after it took the price.
  void UnlockProperty();
};

}  // namespace game
