/*
 * Places the camera behind and above its parent after the frame's updates, pulls it in to the
 * first obstacle, then turns it toward the parent.
 */
#include "game/multiplayer/dance_cam.h"

#include "engine/core/game_object.h"
#include "engine/physics/physics.h"
#include "engine/physics/raycast_hit.h"

namespace game {

void DanceCam::LateUpdate() {
  const engine::Transform* parent = transform()->parent();
  if (parent == nullptr) return;
  const engine::Vector3 above = parent->position() + parent->up() * offset.y;
  // With the parent unrotated at the origin and the default offset, the line runs from (0, 2, 0)
  // to (0, 2, -4).
  const engine::Vector3 desired = above - parent->forward() * offset.z;
  engine::RaycastHit hit;
  if (engine::Physics::Linecast(above, desired, hit)) {
    transform()->SetPosition(hit.point);
  } else {
    transform()->SetPosition(desired);
  }
  // Facing the dancer's chest.
  const engine::Vector3 chest = parent->position() + parent->up();
  // A camera sitting on the chest point has no direction to look along, so it keeps its rotation.
  if ((chest - transform()->position()).magnitude() > 1e-3f) transform()->LookAt(chest);
}

}  // namespace game
