/*
 * Turns the object from two input axes, then sets its velocity along the new heading, and last
 * eases a camera towards a point behind it.
 */
#include "game/vehicles/plane_controller.h"

#include "engine/core/time.h"
#include "engine/input/input.h"
#include "engine/math/vector3.h"

namespace game {

void PlaneController::FixedUpdate() {
  engine::Transform& t = *transform();
  t.Rotate(engine::Vector3(engine::Input::GetAxis("Vertical") * up, 0.0f, engine::Input::GetAxis("Horizontal") * up));
  const engine::Slider* slider = speedSlider.get();
  // At slider zero the velocity is left alone, so the body keeps its motion.
  if (engine::Rigidbody* body = rb.get(); body != nullptr && slider != nullptr && slider->value() > 0.0f) {
    body->SetVelocity(t.forward() * (slider->value() * speed));
  }
  if (engine::Transform* follow = cam.get()) {
    // The 9 units of height are along world up, so the camera does not roll with the plane.
    const engine::Vector3 place = t.position() - t.forward() * camDist + engine::Vector3::up() * 9.0f;
    follow->SetPosition(engine::Vector3::Lerp(follow->position(), place, 20.0f * engine::Time::fixedDeltaTime()));
    follow->LookAt(t);
  }
}

}  // namespace game
