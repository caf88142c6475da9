#pragma once
// A footballer: steered by the player or chasing the ball on the navigation mesh; kicks,
// falls as a ragdoll when a ball hits it high and stands up again.

#include <vector>

#include "engine/anim/animator.h"
#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/nav/nav_mesh_agent.h"
#include "engine/physics/rigidbody.h"

namespace game {

class FootBallManager;

class FootBallerAI : public engine::Component {
 public:
  bool IsPlayer = false;
  float speed = 3.0f;
  /// The goal this footballer shoots at.
  engine::Ref<engine::Transform> myGoal;
  engine::Ref<engine::Transform> foot;
  /// Computer footballers only.
  engine::Ref<engine::NavMeshAgent> agent;
  engine::Ref<FootBallManager> manager;
  /// Triggers "Kick", "Stand1", "Stand2"; floats "fwd", "turn".
  engine::Ref<engine::Animator> anim;
  engine::Ref<engine::Transform> ball;
  /// Every rigid body below the footballer (the ragdoll parts).
  std::vector<engine::Ref<engine::Rigidbody>> bodies;
  engine::Ref<engine::Rigidbody> playerBody;
  bool canKick = true;
  bool canRun = true;
  float yaw = 0.0f, fYaw = 0.0f;

  void KickBall();
  /// An event of the kick animation.
  void ApplyForceToBall();
  /// An event at the end of the stand-up animation.
  void CanWalkNow();
  void BecomeRagdoll();
  void StandUp();
  void ResetKick();
  void ControlPlayer();
  void ApplyBodyRotation();

  void Awake() override;
  void Start() override;
  void Update() override;
  void OnCollisionEnter(const engine::Collision& collision) override;
  const engine::MethodTable& Methods() const override;

 private:
  void SetParts(bool ragdoll);
};

}  // namespace game
