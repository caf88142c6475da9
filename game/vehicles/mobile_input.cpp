/*
 * Holds the car control values that touch and keys both write through the same setters, which
 * limit their range. Each frame the keys overwrite the values only while one is pressed, plus one
 * more pass on release. Setting the boost also refreshes the boost bar of the driven car.
 */
#include "game/vehicles/mobile_input.h"

#include "engine/input/input.h"
#include "engine/math/mathf.h"
#include "game/core/game_manager.h"
#include "game/ui/ui_manager.h"
#include "game/vehicles/mobile_input_get.h"
#include "game/vehicles/motor.h"
#include "game/vehicles/vehicle_parent.h"

namespace game {

using engine::Mathf;

void MobileInput::SetAccel(float f) { accel = Mathf::Clamp01(f); }
void MobileInput::SetBrake(float f) { brake = Mathf::Clamp01(f); }
void MobileInput::SetSteer(float f) { steer = Mathf::Clamp(f, -1.0f, 1.0f); }
void MobileInput::SetEbrake(float f) { ebrake = Mathf::Clamp01(f); }

void MobileInput::SetBoost(bool b) {
  boost = b;
  // The car, vehicle and engine may each be absent, for instance with no car to drive; the boost
  // flag is stored regardless and the bar is left alone.
  const GameManager* hub = GameManager::Instance();
  const MobileInputGet* car = hub != nullptr ? hub->carToDrive.get() : nullptr;
  const VehicleParent* vehicle = car != nullptr ? car->vp.get() : nullptr;
  const Motor* motor = vehicle != nullptr ? vehicle->engine.get() : nullptr;
  UIManager* ui = UIManager::Instance();
  if (motor != nullptr && ui != nullptr) ui->UpdateNos(motor->boost);
}

void MobileInput::Update() {
  const engine::GameObject* controls = panel.get();
  if (controls == nullptr || !controls->activeInHierarchy()) {
    keysHeld_ = false;
    return;
  }
  const float vertical = engine::Input::GetAxis("Vertical");
  const float horizontal = engine::Input::GetAxis("Horizontal");
  const bool handbrake = engine::Input::GetKey(engine::KeyCode::Space);
  const bool nitro = engine::Input::GetKey(engine::KeyCode::LeftShift);
  const bool any = vertical != 0.0f || horizontal != 0.0f || handbrake || nitro;
  // Untouched keys leave the touch buttons alone.
  if (!any && !keysHeld_) return;
  // On the first frame without keys this turns false but the setters still run, writing zeros.
  // Later idle frames return above.
  keysHeld_ = any;
  SetAccel(Mathf::Max(0.0f, vertical));
  // One axis feeds both pedals: -0.6 gives throttle 0 and brake 0.6.
  SetBrake(Mathf::Max(0.0f, -vertical));
  SetSteer(horizontal);
  SetEbrake(handbrake ? 1.0f : 0.0f);
  SetBoost(nitro);
}

}  // namespace game
