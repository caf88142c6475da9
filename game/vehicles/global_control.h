#pragma once
// Scene-wide settings of the vehicle physics: the layer masks of the wheel probes, the
// ground probes and collision damage, the layer the wheels never see, the tyre marks'
// shape and the world's up direction. Vehicles read them through the static accessors,
// which fall back to sensible values in a scene without one.

#include <cstdint>

#include "engine/core/component.h"
#include "engine/math/vector3.h"
#include "engine/physics/physic_material.h"
#include "game/vehicles/vehicle_step_order.h"

namespace game {

class GlobalControl : public engine::Component {
 public:
  static constexpr int kExecutionOrder = vehicle_order::kWorld;

  // Scene data.
  /// Segments of one tyre mark before a new one starts.
  int32_t tireMarkLength = 100;
  /// Metres between tyre-mark segments, their height above the ground, and their fade
  /// time in seconds (0 or less: never fade).
  float tireMarkGap = 0.1f;
  float tireMarkHeight = 0.02f;
  float tireFadeTime = -1.0f;
  /// Layers the wheels, the roll-over probes and collision damage see.
  int wheelCastMask = ~0;
  int groundMask = ~0;
  int damageMask = ~0;
  /// The layer named "Ignore Wheel Cast", taken when the object is created.
  int ignoreWheelCastLayer = -1;
  engine::PhysicMaterial frictionlessMat{0.0f, 0.0f, 0.0f};

  /// Up when gravity is zero, else against gravity; refreshed every physics step.
  engine::Vector3 worldUpDir = engine::Vector3::up();

  static GlobalControl* Instance();

  static int WheelCastMask();
  static int GroundMask();
  static int DamageMask();
  static int IgnoreWheelCastLayer();
  static int TireMarkLength();
  static float TireMarkGap();
  static float TireMarkHeight();
  static float TireFadeTime();
  static engine::Vector3 WorldUpDir();

  void Awake() override;
  void FixedUpdate() override;
  void OnDestroy() override;

  /// The world's up from a gravity vector.
  static engine::Vector3 UpFromGravity(const engine::Vector3& gravity);
};

}  // namespace game
