#pragma once
// The computer driver of a traffic or police car: steers towards its target (a waypoint
// lane, the police target or a point) through the car's input setters only, reverses out
// of a jam, puts itself back on its lane and sets itself upright. A police car adds the
// officer (voice, neck, shootable), its lights, minimap icon and retargeting.

#include <cstdint>
#include <string>

#include "engine/audio/audio_source.h"
#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/core/ref.h"
#include "engine/core/routine.h"
#include "engine/core/transform.h"
#include "engine/math/vector3.h"
#include "engine/physics/rigidbody.h"
#include "game/vehicles/vehicle_step_order.h"

namespace game {

class VehicleAssist;
class VehicleParent;
class VehicleWaypoint;

class FollowAI : public engine::Component {
 public:
  /// Inputs are set before the vehicle root reads them in the same step.
  static constexpr int kExecutionOrder = vehicle_order::kRoot - 10;

  /// The car's own parts, taken on the first frame.
  engine::Ref<engine::Transform> tr;
  engine::Ref<engine::Rigidbody> rb;
  engine::Ref<VehicleParent> vp;
  engine::Ref<VehicleAssist> va;
  /// What the car drives to.
  engine::Ref<engine::Transform> target;
  engine::Ref<engine::Transform> targetPrev;
  /// The moving body of the target, if any.
  engine::Ref<engine::Rigidbody> targetBody;
  /// The point actually steered at.
  engine::Vector3 targetPoint;
  bool targetVisible = false;
  bool targetIsWaypoint = false;
  engine::Ref<VehicleWaypoint> targetWaypoint;
  /// Within this distance of a target that is no waypoint the car stops.
  float followDistance = 0.0f;
  bool close = false;
  /// Throttle scale, set from each waypoint's speed.
  float speed = 1.0f;
  float initialSpeed = 1.0f;
  float prevSpeed = 1.0f;
  /// Forward speed limit in m/s; 0 or less: none.
  float targetVelocity = -1.0f;
  float speedLimit = 1.0f;
  /// Seconds of braking left after entering a slower stretch.
  float brakeTime = 0.0f;
  /// Layers that hide the target.
  int viewBlockMask = 0;
  engine::Vector3 dirToTarget;
  float lookDot = 0.0f;
  float steerDot = 0.0f;
  float stoppedTime = 0.0f;
  float reverseTime = 0.0f;
  float stopTimeReverse = 1.0f;
  float reverseAttemptTime = 1.0f;
  /// Reversing attempts after which the car is put back on its path; -1 never.
  int32_t resetReverseCount = 1;
  int32_t reverseAttempts = 0;
  /// Seconds upside down before the car is set upright; negative never.
  float rollResetTime = 3.0f;
  float rolledOverTime = 0.0f;
  /// The police officer model's neck; none in a traffic car.
  engine::Ref<engine::Transform> popoNeck;
  /// The officer's voice in a police car.
  engine::Ref<engine::AudioSource> PopoAud;
  /// The siren; its presence makes the car a police car.
  engine::Ref<engine::AudioSource> sirenAud;
  /// The officer model of a car with an officer.
  engine::Ref<engine::Transform> popoAnim;
  engine::Ref<engine::GameObject> flashyLights;
  /// The big police car.
  bool IsPoliceCar = false;
  /// Template of a shot officer's ragdoll.
  std::string pilotRagdoll;
  /// The officer's health.
  int32_t health = 100;

  void Start() override;
  void FixedUpdate() override;
  /// Leaves the population manager's lists.
  void OnDestroy() override;

  /// Takes the target's body and waypoint.
  void InitializeTarget();
  /// A waypoint reached: on to the next one, with its speed and a brake time into a slower stretch.
  void CheckWayPointProgress();
  /// A shot at the officer driving a police car.
  void TakeDamagePolice(int32_t damage);
  /// Repeated by name: the officer's shouting.
  void PopoScream();
  /// Every second: the police car heads for the police target.
  void UpdatePoliceTarget();
  /// Every 2 s: the lights shine only near the player.
  void UpdateLights();
  /// Scheduled by name after a shot-out officer: a new one takes the wheel.
  void NewDriver();
  /// Scheduled by name after a chase: a police car beyond 120 m of the player goes away,
  /// a nearer one is looked at again 3 s later.
  void CheckPoliceCarDistnce();
  /// Stuck too often: put back at the target point facing along the lane.
  engine::Routine ReverseReset();
  /// Upside down too long: set upright and lifted 1 m.
  engine::Routine ResetRotation();

  const engine::MethodTable& Methods() const override;

 private:
  void Drive(float dt);
  void LookAtPlayer(float dt);
  /// The waypoint on `aim`, looked up once for each new target (waypoints are scene data).
  VehicleWaypoint* WaypointOn(engine::Transform& aim);
  bool resetting_ = false;
  engine::Ref<engine::Transform> waypointFor_;
  engine::Ref<VehicleWaypoint> waypointOn_;
};

}  // namespace game
