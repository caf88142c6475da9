/*
 * Carries the on-screen control values into the vehicle each physics step and keeps the driver
 * model in step with them. The controls come from the display's object, and nothing is fed until
 * both they and the vehicle are found. Showing the driver picks the animator that the step then
 * uses. Leaving is split in two: ResetDriveInput clears the steering and throttle and brings a
 * parked segway back, while ResetAccelerometerInput clears the tilt.
 */
#include "game/vehicles/mobile_input_get.h"

#include "engine/core/time.h"
#include "engine/input/input.h"
#include "game/fx/audio_manager.h"
#include "game/ui/ui_manager.h"
#include "game/vehicles/mobile_input.h"
#include "game/vehicles/wheel.h"

namespace game {

namespace {
constexpr float kAnimDamping = 0.2f;
}  // namespace

void MobileInputGet::Start() {
  if (UIManager* ui = UIManager::Instance()) setter = ui->GetComponent<MobileInput>();
}

void MobileInputGet::FixedUpdate() {
  // A bridge first enabled while driving has not had its Start yet.
  if (!setter) Start();
  VehicleParent* vehicle = vp.get();
  const MobileInput* controls = setter.get();
  if (vehicle == nullptr || controls == nullptr) return;
  const engine::Vector3 reading = engine::Input::acceleration();
  // The difference must be taken before the old reading is replaced. On the first step it equals
  // the whole reading, as the previous one starts at zero.
  accelerationDelta = reading - accelerationPrev;
  accelerationPrev = reading;

  vehicle->SetAccel(controls->accel);
  vehicle->SetBrake(controls->brake);
  vehicle->SetEbrake(controls->ebrake);
  vehicle->boostButton = controls->boost;
  vehicle->SetSteer(controls->steer);
  if (useAccelerometer) {
    vehicle->SetYaw(reading.x * flipFactor);
    vehicle->SetPitch(-(reading.z * flipFactor));
  }
  // Runs after the inputs are written, so the animation sees this step's boost button.
  Animate(*vehicle, *controls);
}

void MobileInputGet::Animate(const VehicleParent& vehicle, const MobileInput& controls) {
  // A leaning vehicle uses only its own animator, and the driver animation below is skipped.
  if (engine::Animator* chair = pewChair.get()) {
    chair->SetBool("Lean", vehicle.boostButton);
    return;
  }
  engine::Animator* anim = manAnim.get();
  if (anim == nullptr || anim->runtimeAnimatorController() == nullptr) return;
  const float dt = engine::Time::fixedDeltaTime();
  anim->SetFloat("speed", controls.accel, kAnimDamping, dt);
  if (boostAnim) anim->SetBool("Boost", vehicle.boostButton);
  // Comes after the button's own setting so that a vehicle with no wheel on the ground shows the
  // boost pose even with the button released.
  if (vehicle.groundedWheels == 0) anim->SetBool("Boost", true);
  if (steerAnim) anim->SetFloat("steer", controls.steer, kAnimDamping, dt);
}

engine::GameObject* MobileInputGet::ParkedSegway() const {
  const engine::GameObject* model = man.get();
  if (model == nullptr || model->name != kSegwayDriver) return nullptr;
  engine::Transform* parent = model->transform()->parent();
  // A driver model with nothing beside it has no segway to swap.
  if (parent == nullptr || parent->childCount() == 0) return nullptr;
  engine::Transform* segway = parent->GetChild(0);
  // The segway is expected as the parent's first child. If the driver model itself is first, there
  // is none to swap.
  return segway != model->transform() ? segway->gameObject() : nullptr;
}

void MobileInputGet::ShowDriver(bool show) {
  engine::GameObject* model = man.get();
  if (model == nullptr) return;
  model->SetActive(show);
  manAnim = model->GetComponent<engine::Animator>();
  if (manAnim == nullptr) manAnim = model->GetComponentInChildren<engine::Animator>();
  if (show) {
    // Hiding the driver does not bring the segway back; ResetDriveInput does that.
    if (engine::GameObject* segway = ParkedSegway()) segway->SetActive(false);
  }
}

void MobileInputGet::ResetDriveInput() {
  if (VehicleParent* vehicle = vp.get()) {
    vehicle->SetSteer(0.0f);
    vehicle->SetAccel(0.0f);
  }
  if (engine::GameObject* segway = ParkedSegway()) segway->SetActive(true);
}

void MobileInputGet::ResetAccelerometerInput() {
  if (VehicleParent* vehicle = vp.get()) {
    vehicle->SetYaw(0.0f);
    vehicle->SetPitch(0.0f);
  }
}

void MobileInputGet::Jump() {
  const Wheel* wheel = backWheel.get();
  VehicleParent* vehicle = vp.get();
  engine::Rigidbody* body = vehicle != nullptr ? vehicle->rb.get() : nullptr;
  if (wheel == nullptr || !wheel->grounded || body == nullptr) return;
  const engine::Vector3 v = body->velocity();
  // The sideways parts of the impulse are the current velocity: moving at 10 along z gives (0,
  // 400, 10) with the default jump force.
  body->AddForce(engine::Vector3(v.x, static_cast<float>(jumpforce), v.z), engine::ForceMode::Impulse);
  if (AudioManager* audio = AudioManager::Instance(); audio != nullptr && audio->cycleJump) {
    audio->PlayGlobalAudio(audio->cycleJump);
  }
}

const engine::MethodTable& MobileInputGet::Methods() const {
  // Built on the first call and shared by all instances; it lets Jump be found by its name.
  static const engine::MethodTable table =
      engine::MethodTable::Of<MobileInputGet>("MobileInputGet", {{"Jump", &MobileInputGet::Jump}});
  return table;
}

}  // namespace game
