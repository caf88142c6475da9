#include "game/weapons/grabber.h"

#include "engine/core/game_object.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics.h"
#include "engine/physics/raycast_hit.h"

namespace game {

engine::GameObject* Grabber::GetObjectInView() const {
  const engine::Transform* eye = transform();
  engine::RaycastHit hit;
  if (!engine::Physics::Raycast(eye->position(), eye->forward(), hit, static_cast<float>(grabDistance), grabLayer)) {
    return nullptr;
  }
  const engine::Collider* collider = hit.collider.get();
  return collider != nullptr ? collider->gameObject() : nullptr;
}

}  // namespace game
