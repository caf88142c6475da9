/*
 * Logs the distance between two transforms on each update while both exist, and strips the physics
 * parts from a hierarchy on request, one component type at a time.
 */
#include "game/core/check_distance.h"

#include <string>
#include <vector>

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/physics/collider.h"
#include "engine/physics/joint.h"
#include "engine/physics/rigidbody.h"

namespace game {

namespace {

template <class T>
void DestroyAllNow(engine::GameObject& root) {
  // The destruction is immediate, not deferred, so one type is gone before the pass for the next
  // begins.
  for (T* part : root.GetComponentsInChildren<T>(true)) engine::DestroyImmediate(part);
}

}  // namespace

void CheckDistance::Update() {
  const engine::Transform* a = player.get();
  const engine::Transform* b = enemy.get();
  if (a == nullptr || b == nullptr) return;
  engine::Log::Info(std::to_string(engine::Vector3::Distance(a->position(), b->position())));
}

void CheckDistance::removeFromGo() {
  // Joints first: they hold the bodies.
  DestroyAllNow<engine::Joint>(*gameObject());
  DestroyAllNow<engine::Rigidbody>(*gameObject());
  DestroyAllNow<engine::Collider>(*gameObject());
}

}  // namespace game
