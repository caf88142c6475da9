/*
 * Walks a character toward a goal without path finding. Every frame in range it steps along its
 * own forward direction, takes the ground height found by a ray and turns gradually to a stored
 * heading. Timed calls set that heading: one aims at the destination, another looks ahead and may
 * swap the way point for a spot to the side. A flag holds off the first while a side step is under
 * way.
 */
#include "game/city/npc_walk.h"

#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/core/time.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics.h"
#include "game/core/game_manager.h"

namespace game {

namespace {
constexpr float kReach = 2.0f;
}

void NPCWalk::Start() {
  yRot = transform()->eulerAngles().y;
  Invoke("CheckObstacle", chechObstacleInterval);
  InvokeRepeating("ReCalculatePath", 0.5f, 0.5f);
}

void NPCWalk::Update() {
  const GameManager* hub = GameManager::Instance();
  if (hub == nullptr || destinationReached) return;
  engine::Transform* self = transform();
  // Beyond this distance the walker stands still, though its timed checks go on running.
  if (hub->DistanceFromPlayer(self->position()) > distance) return;
  const float dt = engine::Time::deltaTime();
  self->SetPosition(self->position() + self->forward() * (speed * dt));
  engine::RaycastHit ground;
  // The ray starts 2 m above the walker, so slightly rising ground is still hit from above; on a
  // miss the height stays as it was.
  if (engine::Physics::Raycast(self->position() + self->up() * 2.0f, -self->up(), ground, 200.0f, layerMask)) {
    tarY = ground.point.y;
    engine::Vector3 at = self->position();
    at.y = tarY;
    self->SetPosition(at);
  }
  self->SetRotation(engine::Quaternion::Lerp(self->rotation(), engine::Quaternion::Euler(0, yRot, 0), dt * turnSpeed));
  const engine::Transform* target = currTarget.get();
  const engine::Transform* goal = destination.get();
  if (target == nullptr || engine::Vector3::Distance(self->position(), target->position()) >= kReach) return;
  // SetTarget copies the destination's position into the way point, so exact equality tells the
  // final goal from a side step.
  if (goal != nullptr && target->position() == goal->position()) {
    destinationReached = true;
  } else {
    ReCalculatePath();
    obstacleFound = false;
  }
}

void NPCWalk::SetDestination(const engine::Vector3& d) {
  if (engine::Transform* goal = destination.get()) goal->SetPosition(d);
}

void NPCWalk::ReCalculatePath() {
  if (!canRecalculatePath) return;
  if (const engine::Transform* goal = destination.get()) SetTarget(goal->position());
  // One chain of checks at a time: each call here would otherwise start another.
  if (!IsInvoking("CheckObstacle")) Invoke("CheckObstacle", chechObstacleInterval);
}

void NPCWalk::SetTarget(const engine::Vector3& p) {
  if (engine::Transform* target = currTarget.get()) target->SetPosition(p);
  // The helper takes the walker's place and looks at the point, which yields a heading without
  // turning the walker itself; Update eases toward it. With no helper the old heading stays.
  engine::GameObject* helper = box.get();
  if (helper == nullptr) return;
  helper->transform()->SetPosition(transform()->position());
  helper->transform()->LookAt(p);
  yRot = helper->transform()->eulerAngles().y;
}

void NPCWalk::CheckObstacle() {
  const engine::Transform* self = transform();
  const engine::Vector3 o = self->position() + self->up();
  const engine::Vector3 ahead = self->forward();
  if (engine::Physics::Raycast(o, ahead, hit, 4.0f, layerMask)) {
    const std::string name = hit.collider ? hit.collider->gameObject()->name : std::string();
    engine::Log::Info(name + " is in the way");
    obstacleFound = true;
    float side = 3.0f;
    engine::RaycastHit sideHit;
    if (!engine::Physics::Raycast(o + engine::Vector3(1, 0, 0), ahead, sideHit, 3.0f, layerMask)) {
      engine::Log::Info("no obstacxle try 2 - going right");
    } else {
      engine::Log::Info(name + " try 2 - right- obs found");
      if (!engine::Physics::Raycast(o + engine::Vector3(-1, 0, 0), ahead, sideHit, 3.0f, layerMask)) {
        engine::Log::Info("no obstacxle try 2 - going left");
        side = -3.0f;
      } else {
        engine::Log::Info(name + " try 2 - left - obs found");
        engine::Log::Info("random direction");
        side = engine::Random::Range(0, 100) < 50 ? 3.0f : -3.0f;
      }
    }
    SetTarget(self->position() + self->right() * side);
  } else {
    obstacleFound = false;
    engine::Log::Info("no obstacxle try 1 - going straight");
  }
  // Blocks recalculation during a side step; otherwise the half-second repeat would overwrite the
  // way point with the destination.
  canRecalculatePath = !obstacleFound;
  if (!obstacleFound) {
    Invoke("CheckObstacle", chechObstacleInterval);
  } else {
    // The chain of checks pauses here and resumes through ReCalculatePath once ResetReCal has
    // lifted the block.
    Invoke("ReCalculatePath", 2.0f);
    Invoke("ResetReCal", 2.0f);
  }
}

void NPCWalk::ResetReCal() { canRecalculatePath = true; }

// These names match the strings given to Invoke and InvokeRepeating, so a rename must change both.
const engine::MethodTable& NPCWalk::Methods() const {
  static const engine::MethodTable table = engine::MethodTable::Of<NPCWalk>(
      "NPCWalk", {{"CheckObstacle", &NPCWalk::CheckObstacle},
                  {"ReCalculatePath", &NPCWalk::ReCalculatePath},
                  {"ResetReCal", &NPCWalk::ResetReCal}});
  return table;
}

}  // namespace game
