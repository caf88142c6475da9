#pragma once
// Keyboard and axis driving straight into the vehicle's setters, for desktop tests of a
// vehicle on its own: "Vertical" throttle and brake, "Horizontal" steering, Space the
// handbrake, Left Shift boost, E and Q the gear presses.

#include "engine/core/component.h"
#include "engine/core/ref.h"

namespace game {

class VehicleParent;

class BasicInput : public engine::Component {
 public:
  engine::Ref<VehicleParent> vp;

  void Start() override;
  void Update() override;
};

}  // namespace game
