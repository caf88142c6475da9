#include "game/core/cam_move.h"

#include "engine/core/transform.h"
#include "engine/core/time.h"
#include "engine/input/input.h"

namespace game {

void CamMove::Update() {
  // Stepped by the physics step, as it always was, whatever the frame time.
  const float step = engine::Time::fixedDeltaTime();
  transform()->Rotate(engine::Vector3(0.0f, kTurnRate * step * engine::Input::GetAxis("Horizontal"), 0.0f));
  transform()->Translate(engine::Vector3::forward() * (kSpeed * step * engine::Input::GetAxis("Vertical")));
}

}  // namespace game
