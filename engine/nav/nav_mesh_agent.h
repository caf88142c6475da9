#pragma once
// A character that walks the navigation mesh: it finds a path to its destination and
// moves its transform along it, steering around other agents.

#include "engine/core/component.h"
#include "engine/math/vector3.h"

namespace engine {

class NavWorld;

class NavMeshAgent : public Component {
 public:
  /// Metres per second; writable any time, also while disabled.
  float speed() const { return speed_; }
  void SetSpeed(float speed);
  /// Degrees per second the agent turns to face where it goes.
  float angularSpeed() const { return angularSpeed_; }
  void SetAngularSpeed(float speed);
  float acceleration() const { return acceleration_; }
  void SetAcceleration(float acceleration);
  /// The agent stops this far from its destination.
  float stoppingDistance() const { return stoppingDistance_; }
  void SetStoppingDistance(float distance);
  float radius() const { return radius_; }
  void SetRadius(float radius);
  float height() const { return height_; }
  void SetHeight(float height);
  /// Areas the agent may walk, one bit per area type; -1 all.
  int areaMask() const { return areaMask_; }
  void SetAreaMask(int mask);
  bool updateRotation = true;

  /// Placed on the mesh (enabled, and near enough to it).
  bool isOnNavMesh() const;
  /// Projects target onto the mesh and heads there; false (with a log line when off the
  /// mesh) when that cannot be done.
  bool SetDestination(const Vector3& target);
  /// The projected destination, or the agent's position when it has none.
  Vector3 destination() const;
  bool hasPath() const { return hasDestination_; }
  /// Along the path to the destination; 0 without one.
  float remainingDistance() const;
  /// remainingDistance() < distance, without walking the path while the straight line
  /// to its end already says no.
  bool RemainingDistanceBelow(float distance) const;
  bool isStopped() const { return stopped_; }
  /// Stopped agents keep their path and brake; clearing it resumes.
  void SetIsStopped(bool stopped);
  Vector3 velocity() const;
  /// Moves to the mesh point nearest position and drops the path; false when none.
  bool Warp(const Vector3& position);
  void ResetPath();

  void OnEnable() override;
  void OnDisable() override;

 private:
  friend class NavWorld;
  NavWorld* World() const;
  bool AcceptPositive(float value, const char* what) const;

  float speed_ = 3.5f;
  float angularSpeed_ = 120.0f;
  float acceleration_ = 8.0f;
  float stoppingDistance_ = 0.0f;
  float radius_ = 0.5f;
  float height_ = 2.0f;
  int areaMask_ = -1;
  bool stopped_ = false;
  bool hasDestination_ = false;
  Vector3 destination_;
  // Crowd state, kept by NavWorld.
  int crowdIndex_ = -1;
  bool registered_ = false;
  bool needsPlacing_ = false;
  bool arrived_ = false;
  Vector3 lastPosition_;
};

}  // namespace engine
