#pragma once
// Puts the room's car into map 0's match: the master creates it once as a room object,
// so it stays when its creator leaves; whoever drives it takes it over.

#include "engine/core/component.h"

namespace game {

class SandBoxManager : public engine::Component {
 public:
  void Start() override;
};

}  // namespace game
