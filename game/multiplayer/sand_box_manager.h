#pragma once
// Puts the room's car into the match: the master creates it once as a room object, so
// it stays when its creator leaves.

#include "engine/core/component.h"

namespace game {

class SandBoxManager : public engine::Component {
 public:
  void Start() override;
};

}  // namespace game
