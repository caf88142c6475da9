#pragma once
// The player's wallet. Every reward and price goes through it.

#include <cstdint>

#include "engine/core/component.h"

namespace game {

class Bank : public engine::Component {
 public:
  static Bank* Instance();

  /// The player's money; it stays within the 32-bit range instead of wrapping.
  int32_t MyMoney = 100;

  void Awake() override;
  void OnDestroy() override;

  /// Adds money, shows the gain and plays the cash sound.
  void CollectMoney(int amount);
  /// Takes money without checking the balance (callers test it first) and shows the
  /// amount spent.
  void DeductMoney(int amount);
};

}  // namespace game
