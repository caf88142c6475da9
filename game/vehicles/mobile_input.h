#pragma once
// The on-screen car controls' values (pedals, steering, handbrake, boost), on the
// display's object; the drive bridge reads them. While the car-control panel shows, the
// keys press the same controls: "Vertical" above 0 the throttle and below 0 the brake,
// "Horizontal" the steering, Space the handbrake and Left Shift the boost.

#include <cstdint>

#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/core/ref.h"

namespace game {

class MobileInput : public engine::Component {
 public:
  int32_t screenRot = 3;
  float accel = 0.0f;
  float brake = 0.0f;
  float steer = 0.0f;
  float ebrake = 0.0f;
  bool boost = false;
  /// The car-control panel; the keys act only while it shows.
  engine::Ref<engine::GameObject> panel;

  void SetAccel(float f);
  void SetBrake(float f);
  void SetSteer(float f);
  void SetEbrake(float f);
  /// Also shows the driven car's boost on the display's bar.
  void SetBoost(bool b);

  void Update() override;

 private:
  /// A key was down last frame, so its release still has to reach the controls.
  bool keysHeld_ = false;
};

}  // namespace game
