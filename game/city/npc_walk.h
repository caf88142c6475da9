#pragma once
// A walker that needs no navigation mesh: it heads straight for its destination on the
// ground under it and steps to one side when rays find something in the way.

#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/core/ref.h"
#include "engine/core/transform.h"
#include "engine/physics/raycast_hit.h"

namespace game {

class NPCWalk : public engine::Component {
 public:
  /// Metres per second, and the heading smoothing.
  float speed = 5.0f;
  float turnSpeed = 10.0f;
  /// The walker moves only within this distance of the player.
  float distance = 50.0f;
  /// Ground and obstacles.
  int layerMask = ~0;
  /// Ground height under the walker and the heading it turns to (degrees).
  float tarY = 0.0f;
  float yRot = 0.0f;
  /// The last ray hit.
  engine::RaycastHit hit;
  /// The final goal and the current way point (moved by the walker).
  engine::Ref<engine::Transform> destination, currTarget;
  /// Seconds between obstacle checks.
  float chechObstacleInterval = 0.1f;
  bool destinationReached = false;
  bool obstacleFound = false;
  bool canRecalculatePath = true;
  /// Helper object whose look direction gives the heading.
  engine::Ref<engine::GameObject> box;

  void Start() override;
  void Update() override;

  /// Moves the destination to `d`.
  void SetDestination(const engine::Vector3& d);
  /// Heads for the destination again and resumes the obstacle checks.
  void ReCalculatePath();
  /// Looks ahead for an obstacle and picks a side to step to.
  void CheckObstacle();
  void ResetReCal();

  const engine::MethodTable& Methods() const override;

 private:
  void SetTarget(const engine::Vector3& p);
};

}  // namespace game
