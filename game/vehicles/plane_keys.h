#pragma once
// The desktop's throttle and rudder for the plane panel: "Throttle" moves the display's
// speed slider at 0.5 a second, and "Rudder" holds the turn slider while it is pressed (let
// go, the slider springs back).

#include "engine/core/component.h"

namespace game {

class PlaneKeys : public engine::Component {
 public:
  /// Slider travel per second of "Throttle".
  static constexpr float kThrottleRate = 0.5f;

  void Update() override;
  /// Adds the plane's input settings where they are missing: "Rudder" (Q/E), "Throttle"
  /// (R/V), "Brake" (B), "ToggleCamera" (G), and the free view's mouse axes.
  static void SetUpAxes();

 private:
  bool steering_ = false;
};

}  // namespace game
