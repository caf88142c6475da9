#pragma once
// Marks a gun offered in the gun shop or lying in the world (tagged "WPN").

#include <cstdint>

#include "engine/core/component.h"

namespace game {

class GunId : public engine::Component {
 public:
  /// Index of the gun in the shooter's and the shop's gun arrays.
  int32_t id = 0;
  int32_t price = 100;
  bool bought = true;
  /// On trial after a rewarded video; never saved.
  bool tempUnlock = false;
};

}  // namespace game
