#pragma once
// In every world chunk: the first chunk to arrive after the city is created ends the
// loading screen.

#include "engine/core/component.h"

namespace game {

class FirstLoad : public engine::Component {
 public:
  void Start() override;
};

}  // namespace game
