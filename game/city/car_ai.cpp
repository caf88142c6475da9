/*
 * Drives a car round a shared route by giving its navigation agent one destination at a time.
 * Entering a "CarNav" trigger advances the index, sets the next destination and halves the agent's
 * speed; a call scheduled by name doubles the speed again later. The wheels take their turn from
 * the agent's actual velocity, so they stand still whenever the car does.
 */
#include "game/city/car_ai.h"

#include "engine/core/time.h"
#include "engine/physics/collider.h"
#include "game/city/ai_manager.h"

namespace game {

namespace {
constexpr float kWheelSpin = 600.0f;
constexpr float kSlowFor = 4.0f;
}  // namespace

void Car_AI::Awake() { agent = GetComponent<engine::NavMeshAgent>(); }

void Car_AI::Start() { MoveToNextPoint(); }

void Car_AI::MoveToNextPoint() {
  AIManager* population = AIManager::Instance();
  if (population == nullptr || population->carTargets.empty()) return;
  // The last point of the route is never driven to: the route runs through the others.
  ++currTarId;
  // With 5 targets the index runs 0, 1, 2, 3 and wraps at 4, since 4 + 1 >= 5. A single target
  // gives 0 each time.
  if (currTarId < 0 || static_cast<size_t>(currTarId) + 1 >= population->carTargets.size()) currTarId = 0;
  engine::NavMeshAgent* a = agent.get();
  if (a == nullptr) return;
  const engine::Transform* next = population->GetNextCarTarget(currTarId);
  if (next != nullptr && a->enabled() && a->isOnNavMesh()) a->SetDestination(next->position());
  a->SetSpeed(a->speed() * 0.5f);
  Invoke("ResetSpeed", kSlowFor);
}

void Car_AI::ResetSpeed() {
  if (engine::NavMeshAgent* a = agent.get()) a->SetSpeed(a->speed() * 2.0f);
}

void Car_AI::Update() {
  const engine::NavMeshAgent* a = agent.get();
  if (a == nullptr) return;
  const float turn = kWheelSpin * engine::Time::deltaTime() * a->velocity().magnitude();
  for (engine::Transform* wheel : engine::LiveObjects(wheels)) wheel->Rotate(engine::Vector3(turn, 0.0f, 0.0f));
}

void Car_AI::OnTriggerEnter(engine::Collider& other) {
  if (other.CompareTag("CarNav")) MoveToNextPoint();
}

const engine::MethodTable& Car_AI::Methods() const {
  // The string given to Invoke has to match the entry here.
  static const engine::MethodTable table = engine::MethodTable::Of<Car_AI>(
      "Car_AI", {{"MoveToNextPoint", &Car_AI::MoveToNextPoint}, {"ResetSpeed", &Car_AI::ResetSpeed}});
  return table;
}

}  // namespace game
