/*
 * Holds an agent's settings and passes its commands on to the instance's NavWorld, which runs the
 * crowd that does the moving. Setters store the value before they push it, so a change made while
 * the agent is off the mesh still counts when it is next placed. Commands and queries go by
 * crowdIndex_, which NavWorld writes and which is negative while the agent has no place in the
 * crowd.
 */
#include "engine/nav/nav_mesh_agent.h"

#include <cmath>
#include <string>

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/nav/nav_world.h"

namespace engine {

NavWorld* NavMeshAgent::World() const { return gameObject()->engine().FindModule<NavWorld>(); }

bool NavMeshAgent::AcceptPositive(float value, const char* what) const {
  if (std::isfinite(value) && value >= 0.0f) return true;
  Log::Error(std::string("NavMeshAgent ") + what + " must be finite and not negative");
  return false;
}

void NavMeshAgent::SetSpeed(float speed) {
  if (!AcceptPositive(speed, "speed")) return;
  speed_ = speed;
  if (NavWorld* w = World()) w->ApplyParameters(*this);
}

// Nothing is pushed to the crowd: NavWorld::Update turns the transform itself and reads
// angularSpeed_ each frame.
void NavMeshAgent::SetAngularSpeed(float speed) {
  if (AcceptPositive(speed, "angular speed")) angularSpeed_ = speed;
}

void NavMeshAgent::SetAcceleration(float acceleration) {
  if (!AcceptPositive(acceleration, "acceleration")) return;
  acceleration_ = acceleration;
  if (NavWorld* w = World()) w->ApplyParameters(*this);
}

void NavMeshAgent::SetStoppingDistance(float distance) {
  if (!AcceptPositive(distance, "stopping distance")) return;
  stoppingDistance_ = distance;
  arrived_ = false;
  if (NavWorld* w = World()) w->ApplyParameters(*this);
}

void NavMeshAgent::SetRadius(float radius) {
  if (!AcceptPositive(radius, "radius")) return;
  radius_ = radius;
  if (NavWorld* w = World()) w->ApplyParameters(*this);
}

void NavMeshAgent::SetHeight(float height) {
  if (!AcceptPositive(height, "height")) return;
  height_ = height;
  if (NavWorld* w = World()) w->ApplyParameters(*this);
}

void NavMeshAgent::SetAreaMask(int mask) {
  areaMask_ = mask;
  if (NavWorld* w = World()) w->ApplyParameters(*this);
}

void NavMeshAgent::OnEnable() { gameObject()->engine().Module<NavWorld>().AddAgent(*this); }

void NavMeshAgent::OnDisable() {
  if (NavWorld* w = World()) w->RemoveAgent(*this);
}

bool NavMeshAgent::isOnNavMesh() const {
  // A pending rebuild places the agents again and so changes crowdIndex_; it has to run before the
  // index is read.
  if (NavWorld* w = World()) w->EnsureBuilt();
  return crowdIndex_ >= 0;
}

bool NavMeshAgent::SetDestination(const Vector3& target) {
  NavWorld* w = World();
  if (!std::isfinite(target.x) || !std::isfinite(target.y) || !std::isfinite(target.z)) {
    Log::Error("NavMeshAgent.SetDestination refused a non-finite target");
    return false;
  }
  if (w == nullptr || !isOnNavMesh()) {
    Log::Error("\"SetDestination\" can only be called on an active agent that has been placed on a NavMesh.");
    return false;
  }
  return w->RequestDestination(*this, target);
}

Vector3 NavMeshAgent::destination() const { return hasDestination_ ? destination_ : transform()->position(); }

float NavMeshAgent::remainingDistance() const {
  NavWorld* w = World();
  // isOnNavMesh() comes last because it can trigger a build, which an agent without a destination
  // does not need.
  if (w == nullptr || !hasDestination_ || !isOnNavMesh()) return 0.0f;
  return w->RemainingDistance(*this);
}

bool NavMeshAgent::RemainingDistanceBelow(float distance) const {
  NavWorld* w = World();
  // Stands in for a remaining distance of 0: true for a distance of 0.1, false for 0.
  if (w == nullptr || !hasDestination_ || !isOnNavMesh()) return 0.0f < distance;
  return w->RemainingDistanceBelow(*this, distance);
}

void NavMeshAgent::SetIsStopped(bool stopped) {
  if (stopped_ == stopped) return;
  stopped_ = stopped;
  if (NavWorld* w = World()) w->ApplyStopped(*this);
}

Vector3 NavMeshAgent::velocity() const {
  NavWorld* w = World();
  return w != nullptr && crowdIndex_ >= 0 ? w->AgentVelocity(*this) : Vector3::zero();
}

bool NavMeshAgent::Warp(const Vector3& position) {
  NavWorld* w = World();
  if (w == nullptr || !registered_ || !std::isfinite(position.x) || !std::isfinite(position.y) ||
      !std::isfinite(position.z)) {
    return false;
  }
  w->EnsureBuilt();
  // Cleared after the build and before placing, because PlaceAgent requests the old destination
  // again while the flag is set. The path is therefore dropped even when placing fails.
  hasDestination_ = false;
  return w->PlaceAgent(*this, position);
}

void NavMeshAgent::ResetPath() {
  if (NavWorld* w = World()) w->ClearPath(*this);
  // Repeats what ClearPath does, for the case where there is no NavWorld.
  hasDestination_ = false;
}

}  // namespace engine
