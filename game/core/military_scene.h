#pragma once
// In the military-base chunk: the hub checks for the player entering the base every
// second while the chunk is loaded.

#include "engine/core/component.h"

namespace game {

class MilitaryScene : public engine::Component {
 public:
  void Start() override;
  void OnDestroy() override;
};

}  // namespace game
