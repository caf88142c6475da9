/*
 * Passes a collision to the plane above it in the hierarchy, then ignores further ones until a
 * delayed ResetCheck reopens the gate, so one scrape is not handled many times over.
 */
#include "game/vehicles/plane_collider.h"

#include "engine/physics/collision.h"
#include "game/vehicles/aviro_controls.h"

namespace game {

namespace {
constexpr float kContactPause = 0.2f;
}  // namespace

void PlaneCollider::Start() {
  if (!planeController) planeController = GetComponentInParent<AviroControls>(true);
}

void PlaneCollider::OnCollisionEnter(const engine::Collision& collision) {
  if (!CanCheckCollsion) return;
  AviroControls* plane = planeController.get();
  // Covers a contact with no plane stored yet. If none is found, the gate stays open.
  if (plane == nullptr) plane = GetComponentInParent<AviroControls>(true);
  if (plane == nullptr) return;
  plane->CalculateCollsion(collision);
  CanCheckCollsion = false;
  Invoke("ResetCheck", kContactPause);
}

void PlaneCollider::ResetCheck() { CanCheckCollsion = true; }

const engine::MethodTable& PlaneCollider::Methods() const {
  // The name must match the string given to Invoke above.
  static const engine::MethodTable table =
      engine::MethodTable::Of<PlaneCollider>("PlaneCollider", {{"ResetCheck", &PlaneCollider::ResetCheck}});
  return table;
}

}  // namespace game
