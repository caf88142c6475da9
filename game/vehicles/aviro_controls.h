#pragma once
// A plane's flight model. While the player flies it, it moves and turns the plane's
// transform itself from a speed and three control-surface rates (no physics forces), keeps
// it on the ground while it rolls, tells take-off, landing and crash by a ray down, lets a
// slow plane stall, fires bullets or rockets from two alternating mounts and takes damage
// from hard hits. Its body only takes contacts: drag 300 while flown, gravity while parked
// or wrecked. The hub switches it between flown and parked with `ActivatePlane`.

#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/core/ref.h"
#include "engine/core/transform.h"
#include "engine/math/vector3.h"
#include "engine/physics/kept_ray_hit.h"
#include "engine/physics/raycast_hit.h"

namespace engine {
struct Collision;
}

namespace game {

class PlaneEffects;
class PlaneSounds;

class AviroControls : public engine::Component {
 public:
  /// Seconds after the first frame before the plane can crash.
  static constexpr float kCrashGrace = 2.0f;
  /// Drag and angular drag while flown and while parked.
  static constexpr float kFlownDrag = 300.0f;
  static constexpr float kParkedDrag = 1.0f;
  /// Damage to a player thrown out of a wreck, and the throw along the plane's up axis.
  static constexpr int32_t kCrashDamage = 50;
  static constexpr float kCrashThrow = 10.0f;

  /// The player flies this plane (set by `ActivatePlane`).
  bool active = false;

  /// Hit points, shown on the display's plane health slider.
  int32_t health = 100;
  /// The plane is wrecked.
  bool crashed = false;
  /// Crashes are possible (2 s after the first frame).
  bool canCrash = false;
  /// The pilot model, shown only while flown.
  engine::Ref<engine::GameObject> pilot;
  /// How fast the roll, pitch and yaw rates build up (degrees per second per second).
  float aileronRotationSpeed = 0.0f, elevatorRotationSpeed = 0.0f, rudderRotationSpeed = 0.0f;
  /// Current roll, pitch and yaw rates (degrees per second).
  float currentAileronRotation = 0.0f, currentElevatorRotation = 0.0f, currentRudderRotation = 0.0f;
  /// Limits of those rates.
  float maxAileronRotation = 0.0f, maxElevatorRotation = 0.0f, maxRudderRotation = 0.0f;
  /// Cruising speed (m/s).
  float topSpeed = 0.0f;
  /// Below it the plane stalls; 0 or less: it never stalls.
  float stallingSpeed = 0.0f;
  /// Acceleration factor on the ground.
  float groundAccelerationSpeed = 0.5f;
  /// Last frame's height and the change since.
  float lastHeight = 0.0f, heightChange = 0.0f;
  /// Speed gained by diving (negative when climbing).
  float speedBoost = 0.0f;
  /// Accumulated dive and climb effect.
  float gravityMultiplier = 0.0f;
  /// Target and actual forward speed (m/s).
  float desiredSpeed = 0.0f, currentSpeed = 0.0f;
  /// Engine setting, 0..1.
  float throttle = 0.0f;
  /// The gear point; its local height is the plane's ground clearance.
  engine::Ref<engine::Transform> landingGearPosition;
  /// Speed limit (m/s).
  float maxSpeed = 0.0f;
  /// How far above `topSpeed` the plane is (0..0.8); stiffens the pitch.
  float maxSpeedPercent = 0.0f;
  /// Ground height under the plane.
  float currentTerrainY = 0.0f;
  /// Depth of the stall, 0..1.
  float stallingPercent = 0.0f;
  /// Speed needed to lift off (m/s).
  float takeOffSpeed = 0.0f;
  /// Rolling on the ground (a plane is placed standing on it).
  bool grounded = true;
  /// Ground normal under the plane.
  engine::Vector3 terrainNormal = engine::Vector3::up();
  /// Not used.
  bool disableCrashing = false;
  /// Blocks a second ground crash for 1 s (seconds left).
  float canCrashTimer = 0.0f;
  /// The visual model, tilted when parked.
  engine::Ref<engine::Transform> planeModel;
  /// Found among the children when the plane is created.
  engine::Ref<PlaneSounds> planeSounds;
  engine::Ref<PlaneEffects> planeEffects;
  /// Tilt the model when slow on the ground, by this angle (degrees).
  bool tiltPlaneWhenLanded = false;
  float tiltAngle = 0.0f;
  /// Writes the flight messages to the log.
  bool debug = true;
  /// Current inputs.
  float input_aileron = 0.0f, input_elevator = 0.0f, input_rudder = 0.0f;
  /// Where the locked plane camera sits.
  engine::Ref<engine::Transform> lockedCameraPosition;
  /// Throttle and rudder come from the display's sliders.
  bool enableMobileInput = false;
  /// The weapon mounts (right 0, left 1), each the rocket shown on it; empty when unarmed.
  std::vector<engine::Ref<engine::Transform>> missilePos;
  /// Fires bullets rather than rockets.
  bool ShootBullets = false;
  /// Seconds between shots.
  float rateOfFire = 0.4f;
  /// Mount of the next shot.
  int32_t missileCounter = 0;
  /// The boarding trigger, shown only while parked.
  engine::Ref<engine::GameObject> doorTrigger;
  /// Not used by the flight model.
  engine::Ref<engine::GameObject> highFan;
  /// Contact handling is open (closed for 0.2 s after a contact).
  bool CanCheckCollsion = true;

  void Awake() override;
  void Start() override;
  void Update() override;
  /// Ground checks that went to the physics world (a plane standing still reuses the
  /// last one's answer for a few frames instead).
  uint64_t groundCasts() const { return groundCasts_; }
  void OnCollisionEnter(const engine::Collision& collision) override;

  /// Flown (true) or parked (false); see the class comment.
  void ActivatePlane(bool on);
  /// Fires once from the next mount and again every `rateOfFire` until cancelled by name.
  void ShootRocket();
  /// Health down by `dmg`; at 0 or less (once crashes are possible) the plane is wrecked.
  void TakeDamage(int32_t dmg);
  /// Wrecks the plane (once): explosion at the gear point or at `colPoint`.
  void CrashPlane();
  void CrashPlane(engine::Vector3 colPoint);
  /// Contact handling shared with the plane's `PlaneCollider` parts.
  void CalculateCollsion(const engine::Collision& collision);
  /// Scheduled by name: crashes become possible; contacts are heard again; the mounts'
  /// rockets shown again.
  void EnableCrash();
  void ResetCheck();
  void EnableRightMissile();
  void EnableLeftMissile();

  /// The gear point's local height below the plane (0 without one).
  float GearHeight() const;
  /// The player is flying this plane.
  bool Flown() const;

  const engine::MethodTable& Methods() const override;

 private:
  void WingInputs(float dt);
  void Throttle(float dt);
  void ClampRotations();
  void HeightChange(float dt);
  void SpeedBoosts(float dt);
  void ModelTilt(float dt);
  void SpeedUpdate(float dt);
  void Move(float dt);
  void Rotate(float dt);
  void GroundCheck(float dt);
  void CrashOnGround();
  void ShowMount(size_t index, bool show);
  void ShowHealth() const;
  void CollisionSound() const;
  void Say(const std::string& line) const;
  /// A parked plane whose ground is not streamed in yet is held still.
  void HoldParked(bool hold);
  bool held_ = false;

  // The last ground cast, kept when it found the static world.
  engine::KeptRayHit keptGround_;
  uint64_t groundCasts_ = 0;
};

}  // namespace game
