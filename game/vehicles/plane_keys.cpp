#include "game/vehicles/plane_keys.h"

#include "engine/core/time.h"
#include "engine/input/input.h"
#include "engine/ui/slider.h"
#include "game/ui/ui_manager.h"

namespace game {

void PlaneKeys::Update() {
  UIManager* ui = UIManager::Instance();
  if (ui == nullptr || !ui->planeControls || !ui->planeControls->activeInHierarchy()) return;
  const float throttle = engine::Input::GetAxis("Throttle");
  if (engine::Slider* speed = ui->planeSpeed.get(); speed != nullptr && throttle != 0.0f) {
    speed->SetValue(speed->value() + throttle * kThrottleRate * engine::Time::deltaTime());
  }
  const float rudder = engine::Input::GetAxis("Rudder");
  if (rudder != 0.0f) {
    if (engine::Slider* turn = ui->planeTurn.get()) turn->SetValue(rudder);
    ui->SetPlaneTurnerState(true);
    steering_ = true;
  } else if (steering_) {
    ui->SetPlaneTurnerState(false);
    steering_ = false;
  }
}

}  // namespace game
