#pragma once
// The root of every wheeled vehicle: the input setters the player's controls and the
// computer drivers call, the per-step summary the rest of the vehicle reads (local
// velocity, axes, grounded wheels, burnout, reversing), the staggered wheel probes, the
// centre of mass and trailer, crashes, hits on the player, breakable props, occupants,
// the horn and the car-mounted rocket.

#include <cstdint>
#include <string>
#include <vector>

#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_source.h"
#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/core/ref.h"
#include "engine/core/routine.h"
#include "engine/core/transform.h"
#include "engine/math/vector3.h"
#include "engine/physics/rigidbody.h"
#include "engine/render/material.h"
#include "engine/render/mesh.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/particle_system.h"
#include "game/vehicles/vehicle_step_order.h"
#include "game/vehicles/wheel_check_group.h"

namespace game {

class Motor;
class Wheel;
class HoverWheel;
class VehicleLinearMovement;

class VehicleParent : public engine::Component {
 public:
  static constexpr int kExecutionOrder = vehicle_order::kRoot;

  /// Display name.
  std::string carName;
  /// The body and the root transform, taken on the first frame.
  engine::Ref<engine::Rigidbody> rb;
  engine::Ref<engine::Transform> tr;
  /// "<name>'s Normal Orientation": at the vehicle, forward along the ground normal, up
  /// along the vehicle's forward; made on the first frame.
  engine::Ref<engine::Transform> norm;

  // Inputs, written through the setters.
  float accelInput = 0.0f;
  float brakeInput = 0.0f;
  /// Positive to the right.
  float steerInput = 0.0f;
  float ebrakeInput = 0.0f;
  bool boostButton = false;
  /// One-shot gear presses: they last the frame of the press and the next one.
  bool upshiftPressed = false;
  bool downshiftPressed = false;
  float upshiftHold = 0.0f;
  float downshiftHold = 0.0f;
  float pitchInput = 0.0f;
  float yawInput = 0.0f;
  float rollInput = 0.0f;

  // Input handling, scene data.
  /// Negative throttle brakes.
  bool accelAxisIsBrake = false;
  /// Braking at a standstill reverses.
  bool brakeIsReverse = false;
  /// The handbrake stays on while parked.
  bool holdEbrakePark = false;
  /// Throttle and brake both above it make a burnout; negative: no burnouts.
  float burnoutThreshold = 0.9f;
  float burnout = 0.0f;
  float burnoutSpin = 5.0f;
  /// 0 = burnout changes at once.
  float burnoutSmoothness = 0.5f;
  engine::Ref<Motor> engine;
  bool stopUpshift = false;
  bool stopDownShift = false;

  // The per-step summary.
  /// Body velocity minus what the grounded wheels stand on, in the vehicle's frame.
  engine::Vector3 localVelocity;
  engine::Vector3 localAngularVel;
  engine::Vector3 forwardDir, rightDir, upDir;
  /// Each axis dotted with the world's up.
  float forwardDot = 0.0f, rightDot = 0.0f, upDot = 0.0f;
  /// Speed of the body in m/s, and its square.
  float velMag = 0.0f;
  float sqrVelMag = 0.0f;
  bool reversing = false;

  // Wheels, scene data. 1-2 wheels: a bike; more than 6: a heavy vehicle.
  std::vector<engine::Ref<Wheel>> wheels;
  std::vector<engine::Ref<HoverWheel>> hoverWheels;
  std::vector<WheelCheckGroup> wheelGroups;
  /// The probe stagger has passed every group.
  bool wheelLoopDone = false;
  bool hover = false;
  int32_t groundedWheels = 0;
  engine::Vector3 wheelNormalAverage;
  engine::Vector3 wheelContactsVelocity;

  /// Lower the centre of mass by the suspension travel.
  bool suspensionCenterOfMass = false;
  engine::Vector3 centerOfMassOffset;
  /// Template of a towed trailer; empty for none.
  std::string towVehicle;
  engine::Ref<engine::GameObject> newTow;
  /// A towing vehicle whose inputs this one copies.
  engine::Ref<VehicleParent> inputInherit;

  // Crashes.
  bool crashing = false;
  bool canCrash = true;
  /// Source of the crash sounds and the horn.
  engine::Ref<engine::AudioSource> crashSnd;
  std::vector<engine::AudioClipPtr> crashClips;
  bool playCrashSounds = true;
  /// Present: crashes throw sparks. Detached from the vehicle on the first frame.
  engine::Ref<engine::ParticleSystem> sparks;
  bool playCrashSparks = true;

  /// Car camera offsets of this vehicle.
  float cameraDistanceChange = 0.0f, cameraHeightChange = 0.0f, cameraXRotation = 0.0f;
  /// The story's delivery car.
  bool carToDeliver = false;
  /// Police car: no culling, no horn.
  bool popoCar = false;
  /// The car dealer's offer range.
  int32_t minValue = 100, maxValue = 200;
  int32_t numOfMeshes = 0;
  /// The body variant, drawn when the object is created.
  int32_t myMeshId = 0;
  /// How far to the left the player is put on leaving.
  float exitDist = 2.0f;
  /// Height of the body above its low-detail proxy.
  float distanceFromGround = 1.0f;
  /// The taxi of the taxi job.
  bool crazyTaxi = false;
  bool Cull = true;
  /// The proxy's local pose under the vehicle, stored when the object is created.
  engine::Vector3 LOD_ini_pos, LOD_ini_Rot;
  /// Index in the hub's garage cars.
  int32_t id = 0;
  int32_t carHealth = 1000;

  // The car-mounted rocket.
  /// Template of the rocket; empty on unarmed vehicles.
  std::string rocket;
  engine::Ref<engine::Transform> rocketSpawnPos;
  /// Seconds before the rocket button returns.
  float rateOfFire = 1.5f;

  // Looks and occupants.
  engine::Ref<engine::MeshRenderer> myRenderer;
  std::vector<engine::MeshPtr> meshes;
  std::vector<engine::MaterialPtr> materials;
  engine::Ref<engine::Transform> driverPos, passengerPos;
  engine::Ref<engine::GameObject> driver, passenger;
  engine::Ref<VehicleLinearMovement> vlm;

  // Damage and culling state.
  /// 0 intact, 1 smoking, 2 burning.
  int32_t fireLevel = 0;
  engine::Ref<engine::ParticleSystem> fire;
  /// Half-angle of the player's view used by culling, degrees.
  float visibilityAngle = 75.0f;
  /// Driven by the computer (set on the first frame when a FollowAI is present).
  bool IsNPC = false;
  bool debug = false;
  /// Low-detail proxy of a traffic car.
  engine::Ref<engine::GameObject> carLod;
  /// Culling distance in metres.
  int32_t renderDistance = 200;
  /// Twice the body's speed in m/s.
  float speed = 0.0f;

  // Input setters.
  void SetAccel(float f);
  void SetBrake(float f);
  void SetSteer(float f);
  void SetEbrake(float f);
  void SetBoost(bool b);
  void SetPitch(float f);
  void SetYaw(float f);
  void SetRoll(float f);
  void PressUpshift();
  void PressDownshift();
  void SetUpshift(float f);
  void SetDownshift(float f);

  /// Shows the computer driver (taking a new model when there is none), or hides it.
  void ShowDriver(bool show);
  /// Shows the displaced driver as a passenger, dressed like the driver, or hides it.
  void ShowPassenger(bool show);
  /// Stops the repeated "Culling".
  void PauseCulling();
  /// Repeats "Culling" again; police cars have none.
  void ResumeCulling();
  /// The distance and view-angle culling step: far or unseen vehicles are switched off.
  void Culling();
  /// A shot or blast of `damage` on the body: smoke below 100, flames and a wanted
  /// strike at 0 with the explosion 2-7 s later. Heavy and exploded vehicles ignore it.
  void TakeDamage(int32_t damage);
  /// Blows the vehicle up (once), replaces taxi, police, traffic and delivery cars and
  /// leaves a wreck that is destroyed after 50 s.
  void ExplodeCar();
  /// Switches the vehicle on again, back where its proxy drove.
  void EnableMe();
  /// Switches the vehicle off; a traffic car's proxy drives on.
  void DisableMe();
  /// 30 m more culling range for 3 s after switching on, suspension forces at the wheels.
  void IncreaseRD();
  /// Ends IncreaseRD.
  void DecreaseRD();
  /// The vehicle has exploded.
  bool Exploded() const { return exploded_; }
  /// Fires the car-mounted rocket and hides the shoot button for `rateOfFire`.
  void ShootRocket();
  /// Scheduled by name: the shoot button returns.
  void EnableShoot();
  /// Scheduled by name: one horn blast, then the next one 5-19 s later.
  void Honk();

  /// Counts the grounded wheels and averages their normals and contact velocities.
  void GetGroundedWheels();
  /// The centre of mass from the offset, lowered by the suspension travel when asked.
  void SetCenterOfMass();
  /// One check group probes per physics step, in turn.
  engine::Routine WheelCheckLoop();

  /// Editor tool: makes the "Targets" seats of the driver and passenger.
  void DoStuff();
  /// Editor tool: logs the height of the vehicle above the ground to its right.
  void SetMyValues();

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void Start() override;
  void Update() override;
  void FixedUpdate() override;
  void OnCollisionEnter(const engine::Collision& collision) override;
  void OnCollisionStay(const engine::Collision& collision) override;
  void OnTriggerEnter(engine::Collider& other) override;
  void OnTriggerExit(engine::Collider& other) override;
  void OnDestroy() override;

  const engine::MethodTable& Methods() const override;

 private:
  /// A single horn chain: any pending blast is replaced.
  void ScheduleHonk(int minSeconds);
  void StartWheelLoop();
  bool HasFollowAI() const;
  /// Whether `collider` belongs to the towed trailer.
  bool PartOfTrailer(const engine::Collider* collider) const;
  /// Contacts of own colliders that the crash tests skip.
  bool SkippedContact(const engine::Collider* own) const;
  void Crash(const engine::Collision& collision);
  void HitPlayer(const engine::Collision& collision);
  void BikeCrash(const engine::Collision& collision);
  /// This is the vehicle the player drives.
  bool DrivenByPlayer() const;
  void SetupTrailer();
  void PickBodyVariant();
  void PlayCollisionClip();
  /// Starts the smoke-and-fire effect on the first damage.
  void StartSmoke();
  /// Puts a new car where the exploded one belongs (taxi, police, traffic, delivery).
  void ReplaceExploded();
  /// A wrecked police car: its officer and sounds go and the police send another.
  void ReplacePoliceCar();
  void ReplaceTrafficCar();
  /// Every wheel's suspension applies its force at the ground contact or at the wheel.
  void SetForceAtGroundContact(bool atContact);

  /// A car left standing on the static world with nobody at its controls lets its body
  /// sleep, as the physics would but for the suspension's forces; input, or a wheel
  /// losing that ground, wakes it (contacts, moves and pushes wake it in the physics).
  void RestOrWake(engine::Rigidbody& body);
  bool StandsOnStaticGround() const;

  /// Index of the group the stagger is at.
  int wheelLoopIndex_ = 0;
  /// Seconds the car has stood still with its controls at rest.
  float restTime_ = 0.0f;
  engine::RoutineHandle wheelLoop_;
  bool firstFrameDone_ = false;
  bool exploded_ = false;
  /// IncreaseRD's extra range is in effect.
  bool rangeRaised_ = false;
};

}  // namespace game
