#pragma once
// The drive bridge between the player's car controls and a vehicle: while the hub has it
// enabled (the player drives this vehicle) it feeds the on-screen pedals, steering,
// handbrake and boost, and the phone's tilt, into the vehicle every physics step, drives
// the driver model's animation, and makes bikes jump.

#include <cstdint>

#include "engine/anim/animator.h"
#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/core/ref.h"
#include "engine/core/transform.h"
#include "engine/math/vector3.h"
#include "game/vehicles/vehicle_parent.h"

namespace game {

class MobileInput;
class Wheel;

class MobileInputGet : public engine::Component {
 public:
  /// The name of the driver model that rides a segway parked beside it.
  static constexpr const char* kSegwayDriver = "SegMan";

  /// The vehicle on the same object, taken when the object is created.
  engine::Ref<VehicleParent> vp;
  /// The on-screen car controls (the display's), taken on the first frame.
  engine::Ref<MobileInput> setter;
  float steerFactor = 1.0f;
  /// Scale of the tilt air inputs.
  float flipFactor = 1.0f;
  /// Feed the tilt into yaw and pitch (stunt mode).
  bool useAccelerometer = true;
  float deltaFactor = 10.0f;
  /// Last accelerometer reading and its change per physics step.
  engine::Vector3 accelerationPrev, accelerationDelta;
  /// The driver model shown while the player drives.
  engine::Ref<engine::GameObject> man;
  /// The first-person camera point.
  engine::Ref<engine::Transform> firstPresonViewTarget;
  /// The driver model's animator, taken when the driver is shown.
  engine::Ref<engine::Animator> manAnim;
  /// Animator of a leaning vehicle; replaces the driver animation when set.
  engine::Ref<engine::Animator> pewChair;
  /// Rear wheel of a vehicle that can jump.
  engine::Ref<Wheel> backWheel;
  bool steerAnim = true;
  bool boostAnim = false;
  /// Upward jump impulse.
  int32_t jumpforce = 400;

  void Awake() override { vp = GetComponent<VehicleParent>(); }
  /// Takes the display's car controls.
  void Start() override;
  /// The drive bridge step.
  void FixedUpdate() override;

  /// Shows or hides the driver model (and the parked segway beside a segway rider).
  void ShowDriver(bool show);
  /// Steering and throttle to 0; a segway rider's parked segway shows again.
  void ResetDriveInput();
  /// Yaw and pitch to 0.
  void ResetAccelerometerInput();
  /// A bike hops, only with its back wheel on the ground.
  void Jump();

  const engine::MethodTable& Methods() const override;

 private:
  /// The parked segway beside a segway rider, or null.
  engine::GameObject* ParkedSegway() const;
  void Animate(const VehicleParent& vehicle, const MobileInput& controls);
};

}  // namespace game
