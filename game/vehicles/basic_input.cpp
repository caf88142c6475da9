/*
 * Reads the input once a frame and hands it to the vehicle, doing nothing when there is none.
 */
#include "game/vehicles/basic_input.h"

#include "engine/input/input.h"
#include "engine/math/mathf.h"
#include "game/vehicles/vehicle_parent.h"

namespace game {

void BasicInput::Start() {
  if (!vp) vp = GetComponent<VehicleParent>();
}

void BasicInput::Update() {
  VehicleParent* v = vp.get();
  if (v == nullptr) return;
  const float vertical = engine::Input::GetAxis("Vertical");
  // One axis serves both pedals: -0.4 gives throttle 0 and brake 0.4.
  v->SetAccel(engine::Mathf::Max(0.0f, vertical));
  v->SetBrake(engine::Mathf::Max(0.0f, -vertical));
  v->SetSteer(engine::Input::GetAxis("Horizontal"));
  v->SetEbrake(engine::Input::GetKey(engine::KeyCode::Space) ? 1.0f : 0.0f);
  v->SetBoost(engine::Input::GetKey(engine::KeyCode::LeftShift));
  // Reacts to the press alone, so holding the key shifts once.
  if (engine::Input::GetKeyDown(engine::KeyCode::E)) v->PressUpshift();
  if (engine::Input::GetKeyDown(engine::KeyCode::Q)) v->PressDownshift();
}

}  // namespace game
