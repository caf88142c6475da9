/*
 * Drives the plane panel's speed and turn sliders from input axes, and registers those axes.
 * SetUpAxes adds them by name, and Update reads two of them while the panel is active. The
 * steering_ flag records that the keys hold the turn slider, so that it is released once.
 */
#include "game/vehicles/plane_keys.h"

#include <algorithm>
#include <utility>

#include "engine/core/time.h"
#include "engine/input/input.h"
#include "engine/input/input_module.h"
#include "engine/ui/slider.h"
#include "game/ui/ui_manager.h"

namespace game {

namespace {

engine::AxisSetting Keys(const char* name, engine::KeyCode negative, engine::KeyCode positive, bool button) {
  engine::AxisSetting axis;
  axis.name = name;
  axis.negativeButton = negative;
  axis.positiveButton = positive;
  // At 1000 a second the axis crosses its range in about a millisecond, so it acts as an on/off
  // button and does not ramp.
  if (button) axis.gravity = axis.sensitivity = 1000.0f;
  return axis;
}

engine::AxisSetting Mouse(const char* name, int which) {
  engine::AxisSetting axis;
  axis.name = name;
  axis.type = engine::AxisType::MouseMovement;
  axis.mouseAxis = which;
  axis.sensitivity = 0.1f;
  // No pull to zero, dead zone or snapping, so small mouse movements are kept.
  axis.gravity = 0.0f;
  axis.dead = 0.0f;
  axis.snap = false;
  return axis;
}

}  // namespace

void PlaneKeys::SetUpAxes() {
  using engine::KeyCode;
  engine::InputModule& input = engine::InputModule::Current();
  for (engine::AxisSetting axis : {Keys("Rudder", KeyCode::Q, KeyCode::E, false), Keys("Throttle", KeyCode::V, KeyCode::R, false),
                                   Keys("Brake", KeyCode::None, KeyCode::B, true),
                                   Keys("ToggleCamera", KeyCode::None, KeyCode::G, true), Mouse("CameraHorizontal", 0),
                                   Mouse("CameraVertical", 1)}) {
    const auto& known = input.axes();
    // An axis already registered under the name keeps its settings, which also makes repeated
    // calls harmless.
    const bool present =
        std::any_of(known.begin(), known.end(), [&axis](const engine::AxisSetting& a) { return a.name == axis.name; });
    if (!present) input.AddAxis(std::move(axis));
  }
}

void PlaneKeys::Update() {
  UIManager* ui = UIManager::Instance();
  if (ui == nullptr || !ui->planeControls || !ui->planeControls->activeInHierarchy()) return;
  const float throttle = engine::Input::GetAxis("Throttle");
  if (engine::Slider* speed = ui->planeSpeed.get(); speed != nullptr && throttle != 0.0f) {
    // Adds to the slider's own value, so it rests where the key leaves it. A full throttle axis
    // moves it by 1 in two seconds.
    speed->SetValue(speed->value() + throttle * kThrottleRate * engine::Time::deltaTime());
  }
  const float rudder = engine::Input::GetAxis("Rudder");
  if (rudder != 0.0f) {
    // Unlike the throttle, the rudder sets the slider outright.
    if (engine::Slider* turn = ui->planeTurn.get()) turn->SetValue(rudder);
    ui->SetPlaneTurnerState(true);
    steering_ = true;
  } else if (steering_) {
    ui->SetPlaneTurnerState(false);
    steering_ = false;
  }
}

}  // namespace game
