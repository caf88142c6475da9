/*
 * Steps a proxy and the car of `ai` towards the driver's current target on a repeating tick that
 * is scheduled by name. Enabling starts the tick and disabling cancels it, while Start covers an
 * `ai` that was set only after the enable. Each tick lets the driver update its waypoint first, so
 * the target read next is the current one.
 */
#include "game/city/vehicle_linear_movement.h"

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/math/quaternion.h"
#include "engine/math/vector3.h"
#include "game/city/ai_manager.h"
#include "game/city/follow_ai.h"

namespace game {

namespace {
constexpr float kTick = 0.033f;
constexpr float kProxyRise = 0.3f;
constexpr float kCarAboveProxy = 1.0f;
}  // namespace

void VehicleLinearMovement::Start() {
  // Made while its car drives: the car's switch-off enables it again.
  const FollowAI* driver = ai.get();
  if (driver != nullptr && driver->gameObject()->activeInHierarchy()) {
    SetEnabled(false);
  } else if (driver != nullptr && !IsInvoking("Move")) {
    // The IsInvoking test keeps a single tick running; a second would double the speed.
    InvokeRepeating("Move", kTick, kTick);
  }
}

void VehicleLinearMovement::OnEnable() {
  if (ai) InvokeRepeating("Move", kTick, kTick);
}

void VehicleLinearMovement::OnDisable() { CancelInvoke("Move"); }

void VehicleLinearMovement::Move() {
  FollowAI* driver = ai.get();
  if (driver == nullptr) return;
  driver->CheckWayPointProgress();
  const engine::Transform* aim = driver->target.get();
  if (aim == nullptr) return;
  const AIManager* population = AIManager::Instance();
  // A distance per tick, not per second: 0.75 every 0.033 s is about 22.7 units per second.
  const float step = population != nullptr ? population->s : 0.75f;
  const float turn = population != nullptr ? population->n : 0.15f;
  engine::Transform* proxy = transform();
  const engine::Vector3 goal = aim->position();
  engine::Vector3 at = engine::Vector3::MoveTowards(proxy->position(), goal, step);
  // The height comes from the target, not from the step, so only x and z advance gradually.
  at.y = goal.y + kProxyRise;
  proxy->SetPosition(at);
  driver->transform()->SetPosition(at + engine::Vector3(0.0f, kCarAboveProxy, 0.0f));
  const engine::Vector3 look = goal - at;
  if (look.sqrMagnitude() > 0.0f) {
    proxy->SetRotation(engine::Quaternion::Slerp(proxy->rotation(), engine::Quaternion::LookRotation(look), turn));
  }
  if (asd) engine::Log::Info("moving");
}

const engine::MethodTable& VehicleLinearMovement::Methods() const {
  static const engine::MethodTable table =
      engine::MethodTable::Of<VehicleLinearMovement>("VehicleLinearMovement", {{"Move", &VehicleLinearMovement::Move}});
  return table;
}

}  // namespace game
