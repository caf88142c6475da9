/*
 * Casts a ray straight down from the point and moves it to the hit; without a hit the point stays
 * put.
 */
#include "game/city/vehicle_waypoint.h"

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics.h"

namespace game {

void VehicleWaypoint::Move2Ground() {
  engine::RaycastHit hit;
  if (!engine::Physics::Raycast(transform()->position(), engine::Vector3::down(), hit) || !hit.collider) return;
  transform()->SetPosition(hit.point);
  engine::Log::Info(hit.collider->gameObject()->name);
}

}  // namespace game
