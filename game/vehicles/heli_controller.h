#pragma once
// Flies the player's helicopter on its rigid body: an engine force the throttle raises
// and lowers, a take-off threshold, a hover force, yaw, tilt that turns into thrust,
// automatic levelling, speed and height caps, and a weapon firing pooled bullets or
// rockets from two alternating mounts while the fire button is held. The hub hands it
// the controls (`EnableControls`) and points the follow camera at `camTarget`.

#include <array>
#include <cstdint>

#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/core/ref.h"
#include "engine/core/transform.h"
#include "engine/math/vector3.h"
#include "engine/physics/rigidbody.h"

namespace game {

class HeliController : public engine::Component {
 public:
  /// Share of the full force above which the helicopter is airborne.
  static constexpr float kTakeOffShare = 0.3f;
  /// Hover force per unit of mass with the throttle released in the air.
  static constexpr float kHover = 9.75f;

  /// The child named "HeliPivot": kept level at the helicopter's position, on its heading.
  engine::Ref<engine::GameObject> _heliPivot;
  /// The player flies this helicopter (set and cleared by the hub).
  bool EnableControls = false;
  /// Tilt from the mouse axes instead of the on-screen stick.
  bool MouseControl = false;
  /// Height above which the helicopter is pulled down (m).
  float MaxHeight = 150.0f;
  /// Speed cap (m/s).
  float MaxSpeed = 30.0f;
  /// Tilt limit for stick input and levelling (degrees).
  float MaxAngle = 25.0f;
  /// 360 - MaxAngle.
  float _minAngle = 335.0f;
  /// Full and current engine force.
  float MaxEngineForce = 200.0f;
  float CurEngineForce = 0.0f;
  /// Thrust per degree of tilt, and its current value.
  float Acceleration = 2.0f;
  float _curAcceleration = 2.0f;
  /// Yaw rate per unit of yaw stick, tilt rate per unit of tilt stick.
  float RotationSpeed = 1.5f;
  float TiltSpeed = 1.0f;
  /// Strength of the automatic levelling.
  float StabilizationForce = 2.0f;
  /// Tilt input: roll right, roll left, pitch forward, pitch back (each 0 or more).
  std::array<float, 4> _input{};
  bool _anyInput = false;
  /// The main rotor touches something (set by the rotor).
  bool HeliBladesHitting = false;
  /// Position at the end of the last physics step.
  engine::Vector3 _lastPos;
  engine::Ref<engine::Rigidbody> _rigidbody;
  /// The point the follow camera goes to; its parent is the point it looks at.
  engine::Ref<engine::Transform> camTarget;
  /// The right (0) and left (1) weapon mounts, each the rocket shown on its pylon.
  std::array<engine::Ref<engine::Transform>, 2> missilePos;
  /// The weapon fires bullets rather than rockets.
  bool ShootBullets = false;
  /// Seconds between shots.
  float rateOfFire = 0.4f;
  /// Mount of the next shot (0 or 1).
  int32_t missileCounter = 0;
  /// 0.3 x MaxEngineForce, recomputed every step.
  float _forceToTakeOff = 0.0f;
  /// Airborne: the engine force was above the take-off force at the start of the step.
  bool _takeOff = false;

  void Awake() override;
  /// Tilt input while flown.
  void Update() override;
  /// The flight model.
  void FixedUpdate() override;
  /// Trees and fences give way.
  void OnCollisionEnter(const engine::Collision& collision) override;

  /// Fires one shot from the next mount and repeats every `rateOfFire` until cancelled by
  /// name, the player leaves, or the rotor is gone.
  void ShootRocket();
  /// A yaw spin of `force` scaled by the engine, while the engine runs (a blade hit).
  void RotateAround(float force);
  /// Above 75 % the engine force drops by MaxEngineForce x value per second.
  void EngineSlowDown(float value);
  /// Engine force / full force; 0 with no full force.
  float GetEngineForceValue() const;
  /// Scheduled by name: the pylon rockets shown again.
  void EnableLeftMissile();
  void EnableRightMissile();

  const engine::MethodTable& Methods() const override;

 private:
  void ReadInput();
  void Throttle(float dt, float throttle);
  void Steer(float dt);
  void LevelPivot();
  void ShowMount(size_t index, bool show);
  engine::Transform* Mount(size_t index) const;
};

}  // namespace game
