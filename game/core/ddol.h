#pragma once
// On the bootstrap object: keeps it through scene loads and goes straight on to the
// main menu.

#include "engine/core/component.h"

namespace game {

class DDOL : public engine::Component {
 public:
  void Awake() override;
};

}  // namespace game
