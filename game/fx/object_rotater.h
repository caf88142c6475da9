#pragma once
// Props that turn for ever (signs, fans): each spinner about its own axes, never paused.

#include <vector>

#include "engine/core/component.h"
#include "game/fx/spinner.h"

namespace game {

class ObjectRotater : public engine::Component {
 public:
  std::vector<Spinner> objectsToRotate;

  void Update() override;
};

}  // namespace game
