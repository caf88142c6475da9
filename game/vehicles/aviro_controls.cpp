/*
 * Flies, parks, damages and wrecks a plane by moving its transform itself each frame, with the
 * rigidbody left for contacts and for standing parked. Update turns input into turn rates and
 * throttle, works out speed from climb and dive, moves and turns the plane, and looks for ground
 * last. The steps share fields, and some read what a later step left in the previous frame:
 * SpeedUpdate uses the desiredSpeed set by Move, and WingInputs the stall found by Rotate.
 * ActivatePlane switches between flown and parked, and the crash paths all end in CrashPlane,
 * which runs once and disables the component.
 */
#include "game/vehicles/aviro_controls.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/audio/audio_source.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/core/time.h"
#include "engine/input/input.h"
#include "engine/math/mathf.h"
#include "engine/math/quaternion.h"
#include "engine/physics/collider.h"
#include "engine/physics/collision.h"
#include "engine/physics/physics.h"
#include "engine/physics/raycast_hit.h"
#include "engine/physics/rigidbody.h"
#include "engine/render/particle_system.h"
#include "engine/ui/slider.h"
#include "game/city/ai_manager.h"
#include "game/core/game_manager.h"
#include "game/fx/audio_manager.h"
#include "game/vehicles/mount_fire.h"
#include "game/fx/fx_manager.h"
#include "game/player/player_controller.h"
#include "game/ui/ui_manager.h"
#include "game/vehicles/camera_controller_planes.h"
#include "game/vehicles/my_plane.h"
#include "game/vehicles/plane_collider.h"
#include "game/vehicles/plane_effects.h"
#include "game/vehicles/plane_flaps.h"
#include "game/vehicles/plane_propeller.h"
#include "game/vehicles/plane_sounds.h"
#include "game/vehicles/plane_trails.h"
#include "game/vehicles/propeller_animation.h"

namespace game {

namespace {

using engine::Mathf;
using engine::Quaternion;
using engine::Vector3;

constexpr float kDeadZone = 0.4f;          // wing inputs smaller than this count as none
constexpr float kRateReturn = 5.0f;        // per second, roll and pitch rates back to 0
constexpr float kRudderFollow = 10.0f;     // per second
constexpr float kThrottleRate = 0.5f;      // per second
constexpr float kSlowTaxi = 8.0f;          // below it on the ground the rudder steers up to 45
constexpr float kTaxiRudder = 45.0f;
constexpr float kTiltBelow = 20.0f;        // m/s, the parked tilt
constexpr float kTiltTurn = 10.0f;         // degrees per second
constexpr float kTiltDrop = 0.1f;          // metres per second
// Bands of roll, in degrees of a 0 to 360 angle. Within 30 degrees of level on either side the
// bank adds no turn.
constexpr float kBankFrom = 30.0f, kBankTo = 180.0f, kBankBackFrom = 270.0f, kBankBackTo = 330.0f;
constexpr float kBankTurn = 15.0f;         // degrees per second
// The ground ray starts 100 m above the plane and is 150 m long, so it reaches 50 m below it. Hit
// distances therefore carry this 100 m, which has to be added to any clearance they are compared
// with.
constexpr float kRayLift = 100.0f;
constexpr float kRayLength = 150.0f;
// A plane standing still reuses its last ground hit: the ray's start may drift this far
// (m), and the ground is cast for again at least every few frames.
// The plane stands where it cast from: the ray points down, always as long.
constexpr engine::KeptRayHit::Limits kKeptGround{0.002f, 0.99999f, 8};
// Parked, a static move under it is seen once the next physics step has put it in, and a ray
// that met nothing (ground not streamed in yet) is not cast again every frame.
constexpr engine::KeptRayHit::Limits kKeptParked{0.002f, 0.99999f, 8, true};
constexpr float kTooFar = 5.0f;
constexpr float kTakeOffRise = 5.0f;       // metres per second for the lift-off frame
constexpr float kLevelBelow = 30.0f, kLevelAbove = 335.0f;
// Compared with heightChange, which is the difference between two frames and not a speed. At 60
// frames a second, 0.4 matches a sink of 24 m/s.
constexpr float kGentleSink = 0.4f;        // metres per frame
constexpr float kCrashPitch = 15.0f;
constexpr float kHitAboveGear = 0.3f;
constexpr float kHardHit = 10.0f;          // m/s
constexpr float kHitSlowDown = 1.2f;
constexpr float kContactPause = 0.2f;
constexpr float kShotSpeed = 350.0f;

/// Roll and pitch rates move toward the input's side at `rate` (per second per unit).
float BuildRate(float current, float input, float step) {
  // The input's size scales the step: with a step of 2, an input of -0.5 lowers the rate by 1. No
  // limit is applied here; ClampRotations does that later in the same frame.
  if (input < 0.0f) return current - step * std::fabs(input);
  if (input > 0.0f) return current + step * std::fabs(input);
  return current;
}

// Inputs past the threshold pass unscaled: 0.39 becomes 0, while 0.4 stays 0.4 and does not start
// again from zero.
float DeadZone(float input) { return std::fabs(input) < kDeadZone ? 0.0f : input; }

/// An angle in 0..360 as the engine reports local Euler angles.
float Wrap(float angle) { return Mathf::Repeat(angle, 360.0f); }

// Takes a pointer to the display's member so that one null check serves every slider. The result
// is null without a display or when that slider is not set, and callers have to test it.
engine::Slider* Slider(engine::Ref<engine::Slider> UIManager::*which) {
  UIManager* ui = UIManager::Instance();
  return ui != nullptr ? (ui->*which).get() : nullptr;
}

/// Every part of type T under `root` enabled or disabled.
template <class T>
void EnableParts(const engine::GameObject& root, bool on) {
  for (T* part : root.GetComponentsInChildren<T>(true)) part->SetEnabled(on);
}

}  // namespace

void AviroControls::Awake() {
  // The plane leaves its parent but keeps its place in the world. The flight code reads local
  // Euler angles as pitch and roll, which is right only while no parent adds a rotation of its
  // own.
  transform()->SetParent(nullptr, true);
  // Starting from the real height keeps the first frame's heightChange near zero. Starting from 0,
  // a plane placed at 50 m would read as having climbed 50 m in one frame.
  lastHeight = transform()->position().y;
  currentSpeed = 0.0f;
  throttle = 0.0f;
  planeSounds = gameObject()->GetComponentInChildren<PlaneSounds>(true);
  planeEffects = gameObject()->GetComponentInChildren<PlaneEffects>(true);
  enableMobileInput = true;
  if (engine::GameObject* model = pilot.get()) model->SetActive(false);
}

void AviroControls::Start() {
  // CrashPlane does nothing while canCrash is false, so the delay lets the plane settle after it
  // appears without being wrecked by it.
  Invoke("EnableCrash", kCrashGrace);
  // A plane boarded before its first frame stays flown.
  if (!Flown()) ActivatePlane(false);
  const GameManager* hub = GameManager::Instance();
  if (const CameraControllerPlanes* cam = hub != nullptr ? hub->planeCam.get() : nullptr) {
    for (engine::AudioSource* source : gameObject()->GetComponentsInChildren<engine::AudioSource>(true)) {
      // The camera's volume is multiplied into each source's own, so 0.8 at a camera volume of 0.5
      // becomes 0.4. Being a product, it must be applied once per source.
      source->volume *= cam->volume;
    }
  }
  if (AIManager* population = AIManager::Instance()) population->planes.emplace_back(transform());
  if (!landingGearPosition) engine::Log::Warning("AviroControls on '" + gameObject()->name + "' has no gear point");
}

// True only when the player is in a vehicle and that vehicle is this plane. Without a hub it is
// false, which is why Update tests for a missing hub separately.
bool AviroControls::Flown() const {
  const GameManager* hub = GameManager::Instance();
  return hub != nullptr && hub->InTheCar && hub->planeToDrive.get() == transform();
}

float AviroControls::GearHeight() const {
  const engine::Transform* gear = landingGearPosition.get();
  // The gear point's local height is taken without its sign: a gear at -1.2 means the plane's
  // origin stands 1.2 m above the ground.
  return gear != nullptr ? std::fabs(gear->localPosition().y) : 0.0f;
}

void AviroControls::Say(const std::string& line) const {
  if (debug) engine::Log::Info(line);
}

// ---------------------------------------------------------------------------
// Flown and parked

void AviroControls::ActivatePlane(bool on) {
  active = on;
  engine::GameObject& root = *gameObject();
  // The sound keeps running parked (it fades out with the throttle).
  EnableParts<PlaneEffects>(root, on);
  EnableParts<PlaneFlaps>(root, on);
  EnableParts<PlanePropeller>(root, on);
  EnableParts<PropellerAnimation>(root, on);
  EnableParts<PlaneTrails>(root, on);
  EnableParts<PlaneCollider>(root, on);
  EnableParts<MyPlane>(root, on);
  // Only taking control lifts the hold here. On parking, GroundCheck decides in its next run
  // whether the plane stands on ground or has to be held.
  if (on) HoldParked(false);

  auto* body = GetComponent<engine::Rigidbody>();
  // A flown plane gets its height from Move and Rotate, so gravity would pull against them.
  // Parked, gravity is what keeps it on the ground.
  if (body != nullptr) body->SetUseGravity(!on);
  // A wreck's trigger is gone for good: nobody boards it again.
  if (engine::GameObject* door = doorTrigger.get(); door != nullptr && !crashed) door->SetActive(!on);

  const GameManager* hub = GameManager::Instance();
  CameraControllerPlanes* cam = hub != nullptr ? hub->planeCam.get() : nullptr;
  if (cam != nullptr) {
    if (on) cam->player = this;
    if (engine::Transform* rigParent = cam->transform()->parent()) rigParent->gameObject()->SetActive(on);
  }
  if (on) {
    ShowHealth();
    if (UIManager* ui = UIManager::Instance(); ui != nullptr && ui->planeControls) {
      if (engine::Transform* fire = ui->planeControls->transform()->Find("Throttle/PlaneShoot")) {
        // A plane without mounts shows no fire button. The button is found by its path under
        // planeControls, so renaming either object there silently skips this step.
        fire->gameObject()->SetActive(!missilePos.empty());
      }
    }
    if (body != nullptr) {
      body->SetDrag(kFlownDrag);
      body->SetAngularDrag(kFlownDrag);
    }
  } else {
    throttle = 0.0f;
    if (body != nullptr) {
      body->SetDrag(kParkedDrag);
      body->SetAngularDrag(kParkedDrag);
      // A plane held by HoldParked is kinematic and has no physics velocity to clear, so only a
      // free body is stopped.
      if (!body->isKinematic()) {
        body->SetVelocity(Vector3::zero());
        body->SetAngularVelocity(Vector3::zero());
      }
    }
    // A repeat shot may still be pending from the last press, and it would go off from the parked
    // plane.
    CancelInvoke("ShootRocket");
  }
  // WingInputs does not run for a parked plane, so its last inputs would stay. An elevator left at
  // -1 would still count as pulling up in GroundCheck's take-off test.
  input_aileron = input_elevator = input_rudder = 0.0f;
  if (engine::GameObject* model = pilot.get()) model->SetActive(on);
  // The component stays enabled when parked too, because Update has to go on slowing the plane and
  // checking its ground. CrashPlane relies on disabling it after this call.
  SetEnabled(true);
}

// Besides making the body kinematic, held_ makes Move and Rotate return early, so neither physics
// nor the flight code shifts a held plane. The early return avoids touching the body each frame.
void AviroControls::HoldParked(bool hold) {
  if (held_ == hold) return;
  held_ = hold;
  if (auto* body = GetComponent<engine::Rigidbody>()) body->SetIsKinematic(hold);
}

void AviroControls::ShowHealth() const {
  if (engine::Slider* bar = Slider(&UIManager::planeHealth)) bar->SetValue(static_cast<float>(health));
}

// ---------------------------------------------------------------------------
// The frame

void AviroControls::Update() {
  const float dt = engine::Time::deltaTime();
  canCrashTimer = std::max(0.0f, canCrashTimer - dt);
  // Without the city's hub (a match map) the plane its boarding switched on is flown.
  if (active && (Flown() || GameManager::Instance() == nullptr)) {
    WingInputs(dt);
    Throttle(dt);
  }
  // From here on the steps run whether or not anyone flies the plane, so one left while rolling
  // slows down by itself.
  ClampRotations();
  HeightChange(dt);
  SpeedBoosts(dt);
  ModelTilt(dt);
  SpeedUpdate(dt);
  Move(dt);
  Rotate(dt);
  GroundCheck(dt);
}

void AviroControls::WingInputs(float dt) {
  input_elevator = DeadZone(engine::Input::GetAxis("Vertical"));
  input_aileron = DeadZone(engine::Input::GetAxis("Horizontal"));
  input_rudder = engine::Input::GetAxis("Rudder");
  if (enableMobileInput) {
    // When the display has a turn slider, it replaces the rudder axis altogether instead of adding
    // to it. The rudder has no dead zone, unlike the two wing inputs.
    if (const engine::Slider* turn = Slider(&UIManager::planeTurn)) input_rudder = turn->value();
  }
  // The stall share comes from the last Rotate. At 0.75 the wings have a quarter of their grip, so
  // roll and pitch rates build four times slower.
  const float lift = 1.0f - stallingPercent;
  if (input_aileron != 0.0f) {
    currentAileronRotation = BuildRate(currentAileronRotation, input_aileron, dt * aileronRotationSpeed * lift);
  } else {
    // With no input the rate shrinks by a share each frame, not by a fixed amount: at 0.02 s a
    // tenth goes, so 60 becomes 54.
    currentAileronRotation = Mathf::Lerp(currentAileronRotation, 0.0f, dt * kRateReturn);
  }
  // Pushing the stick forward (positive) pitches the nose down: the rate goes the other way.
  if (input_elevator != 0.0f) {
    currentElevatorRotation = BuildRate(currentElevatorRotation, -input_elevator,
                                        dt * elevatorRotationSpeed * lift * (1.0f - maxSpeedPercent));
  } else {
    currentElevatorRotation = Mathf::Lerp(currentElevatorRotation, 0.0f, dt * kRateReturn);
  }
  currentRudderRotation = Mathf::Lerp(currentRudderRotation, input_rudder * maxRudderRotation, dt * kRudderFollow);
}

void AviroControls::Throttle(float dt) {
  if (enableMobileInput) {
    if (const engine::Slider* speed = Slider(&UIManager::planeSpeed)) throttle = speed->value();
  }
  const float axis = engine::Input::GetAxis("Throttle");
  if (axis > 0.0f) {
    const float before = throttle;
    throttle += kThrottleRate * dt;
    // Smoke comes only in the frame where the throttle passes one half on the way up, such as
    // 0.495 to 0.505. Testing just the new value would start it again each frame.
    if (grounded && before <= 0.5f && throttle > 0.5f) {
      if (PlaneEffects* effects = planeEffects.get()) effects->EngineSmoke();
    }
  } else if (axis < 0.0f) {
    throttle -= kThrottleRate * dt;
  }
  throttle = Mathf::Clamp01(throttle);
}

void AviroControls::ClampRotations() {
  // The faster the plane is past cruising, the less it may pitch: with a limit of 60 and
  // maxSpeedPercent at 0.5 it gets 30. The absolute value keeps the clamp's bounds in order if the
  // field is set negative.
  const float pitchLimit = std::fabs(maxElevatorRotation) * (1.0f - maxSpeedPercent);
  currentElevatorRotation = Mathf::Clamp(currentElevatorRotation, -pitchLimit, pitchLimit);
  const float rollLimit = std::fabs(maxAileronRotation);
  currentAileronRotation = Mathf::Clamp(currentAileronRotation, -rollLimit, rollLimit);
  const float yawLimit = grounded && currentSpeed < kSlowTaxi ? kTaxiRudder : std::fabs(maxRudderRotation);
  currentRudderRotation = Mathf::Clamp(currentRudderRotation, -yawLimit, yawLimit);
}

void AviroControls::HeightChange(float dt) {
  const float height = transform()->position().y;
  heightChange = height - lastHeight;
  // Climbing raises the multiplier and sinking lowers it. SpeedBoosts turns its sign round, so a
  // climb costs speed and a descent gives some back.
  gravityMultiplier += heightChange * 3.0f * dt;
  const float pitch = Wrap(transform()->localEulerAngles().x);
  // A positive pitch is nose up, so this is the steep climb. The cost grows with the angle:
  // nothing at 45 degrees, and 20 per second at 90.
  if (pitch > 45.0f && pitch <= 90.0f) {
    gravityMultiplier += dt * (pitch - 45.0f) / 45.0f * 20.0f;
  } else if (heightChange < 0.0f && pitch > 270.0f && pitch < 315.0f) {
    // In a steep dive heightChange is negative, so the multiplier falls further and the boost
    // rises.
    gravityMultiplier += dt * heightChange * 1.5f;
  } else {
    // Otherwise the multiplier fades, fastest in level flight: the rate is 5 per second with no
    // height change, but 1 per second at 0.4 m a frame.
    gravityMultiplier = Mathf::Lerp(gravityMultiplier, 0.0f, dt * 0.5f / (std::fabs(heightChange) + 0.1f));
  }
  lastHeight = height;
}

void AviroControls::SpeedBoosts(float dt) {
  const float headroom = maxSpeed - topSpeed;
  if (currentSpeed > topSpeed && headroom > 0.0f) {
    // With a topSpeed of 60 and a maxSpeed of 100, flying at 80 gives 20 / 40 * 0.5 = 0.25. The
    // cap of 0.8 leaves at least a fifth of the pitch control at any speed.
    maxSpeedPercent = Mathf::Clamp((currentSpeed - topSpeed) / headroom * 0.5f, 0.0f, 0.8f);
  } else {
    // Past a limit no higher than cruising there is nothing to stiffen toward.
    maxSpeedPercent = Mathf::Lerp(maxSpeedPercent, 0.0f, dt);
  }
  // A multiplier of 2 from climbing takes 10 off the speed aimed at, and -2 from diving adds 10.
  speedBoost = -5.0f * gravityMultiplier;
}

void AviroControls::ModelTilt(float dt) {
  engine::Transform* model = planeModel.get();
  if (model == nullptr) return;
  const bool tilt = tiltPlaneWhenLanded && grounded && currentSpeed < kTiltBelow;
  const Quaternion pose = tilt ? Quaternion::Euler(tiltAngle, 0.0f, 0.0f) : Quaternion::identity();
  const Vector3 place = tilt ? Vector3(0.0f, -0.15f, 0.0f) : Vector3::zero();
  // Both moves go at a fixed pace, so the model eases into its parked pose and back out of it. The
  // 0.15 m drop takes 1.5 seconds.
  model->SetLocalRotation(Quaternion::RotateTowards(model->localRotation(), pose, kTiltTurn * dt));
  model->SetLocalPosition(Vector3::MoveTowards(model->localPosition(), place, kTiltDrop * dt));
}

void AviroControls::SpeedUpdate(float dt) {
  const bool braking = engine::Input::GetButton("Brake");
  // This holds for the present frame only, since Move works out desiredSpeed afresh afterwards. It
  // has to come before the comparison below so that braking takes the slowing branch.
  if (grounded && braking) desiredSpeed = 0.0f;
  if (desiredSpeed > currentSpeed) {
    if (!grounded) {
      // The approach is scaled by throttle, so at zero throttle the plane gains no speed even when
      // desiredSpeed is higher. The cap at maxSpeed applies in the air only.
      currentSpeed = std::min(Mathf::Lerp(currentSpeed, desiredSpeed, throttle * 0.5f * dt), maxSpeed);
    } else {
      currentSpeed = Mathf::Lerp(currentSpeed, desiredSpeed, throttle * groundAccelerationSpeed * dt);
    }
  } else {
    const engine::Slider* speed = Slider(&UIManager::planeSpeed);
    const bool stopping = grounded && (braking || (speed != nullptr && speed->value() < 0.05f));
    // Brakes or a slider near zero slow the plane faster on the ground: from 50 toward 0 in a 0.02
    // s frame it loses 0.5 instead of 0.2.
    currentSpeed = Mathf::Lerp(currentSpeed, desiredSpeed, (stopping ? 0.5f : 0.2f) * dt);
  }
}

void AviroControls::Move(float dt) {
  // In the air at least a quarter of the power counts, so with a topSpeed of 80 and no boost a
  // closed throttle still aims at 20. On the ground a closed throttle aims at 0.
  const float power = grounded ? throttle : Mathf::Clamp(throttle, 0.25f, 1.0f);
  // The clamp comes before the power: 80 plus a boost of 40 is cut to 100, and half throttle then
  // aims at 50. A strong climb can make the result negative.
  desiredSpeed = Mathf::Clamp(topSpeed + speedBoost, -30.0f, 100.0f) * power;
  if (held_) return;
  engine::Transform& t = *transform();
  // The plane travels against its forward axis, so its nose points along -forward. Anything
  // attached to the plane that needs its heading has to follow the same sign.
  t.SetPosition(t.position() - t.forward() * (currentSpeed * dt));
}

void AviroControls::Rotate(float dt) {
  if (held_) return;
  engine::Transform& t = *transform();
  if (grounded) {
    const Vector3 at = t.position();
    // Height on the ground comes from the last GroundCheck, not from physics, so the wheels follow
    // the terrain while the plane rolls.
    if (landingGearPosition) t.SetPosition(Vector3(at.x, currentTerrainY + GearHeight(), at.z));
    // The shortest turn that brings the plane's up onto the ground's normal keeps its heading.
    // Only a share of it is applied each frame, a tenth at 0.02 s, so slopes are taken smoothly.
    const Quaternion level = Quaternion::FromToRotation(t.up(), terrainNormal) * t.rotation();
    t.SetRotation(Quaternion::Slerp(t.rotation(), level, 5.0f * dt));
    t.RotateAround(t.position(), t.up(), currentRudderRotation * dt);
    stallingPercent = 0.0f;
  } else {
    // Roll, pitch and yaw are applied one after the other about the plane's own axes. Each line
    // reads its axis after the turn before it, so changing the order changes the resulting
    // attitude.
    t.RotateAround(t.position(), t.forward(), currentAileronRotation * dt);
    t.RotateAround(t.position(), t.right(), currentElevatorRotation * dt);
    t.RotateAround(t.position(), t.up(), currentRudderRotation * dt);
    if (stallingSpeed > 0.0f && currentSpeed < stallingSpeed) {
      // With a stallingSpeed of 30, flying at 15 gives a stall of 0.5 and a sink of 15 m/s. The
      // test for a positive stallingSpeed also keeps the division from meeting zero.
      stallingPercent = Mathf::Clamp01(1.0f - currentSpeed / stallingSpeed);
      t.SetPosition(t.position() + Vector3::down() * ((stallingSpeed - currentSpeed) * dt));
    } else {
      stallingPercent = 0.0f;
    }
  }
  // Banked, the plane turns into the bank.
  const float roll = Wrap(t.localEulerAngles().z);
  if (roll > kBankFrom && roll <= kBankTo) {
    t.RotateAround(t.position(), t.up(), kBankTurn * dt);
  } else if (roll > kBankBackFrom && roll < kBankBackTo) {
    t.RotateAround(t.position(), t.up(), -kBankTurn * dt);
  }
}

void AviroControls::GroundCheck(float dt) {
  engine::Transform& t = *transform();
  const GameManager* hub = GameManager::Instance();
  const CameraControllerPlanes* cam = CameraControllerPlanes::instance();
  if (cam == nullptr && hub != nullptr) cam = hub->planeCam.get();
  // No plane camera, no ground mask: nothing is ground. Without a gear point the plane
  // has no clearance to stand on, so it never takes the ground either.
  bool found = false;
  engine::RaycastHit hit;
  if (cam != nullptr && landingGearPosition) {
    const Vector3 from = t.position() + Vector3::up() * kRayLift;
    const int mask = cam->planeGroundMask;
    const engine::KeptRayHit::Limits& limits = active ? kKeptGround : kKeptParked;
    // The last hit is reused while the plane has hardly moved, which spares a cast each frame. A
    // remembered miss counts only for a parked plane; a flown one without a usable hit casts
    // again.
    found = keptGround_.Reuse(from, Vector3::down(), kRayLength, mask, limits, hit);
    const bool stillNothing = !found && !active && keptGround_.ReuseMiss(from, Vector3::down(), kRayLength, mask, limits);
    if (!found && !stillNothing) {
      ++groundCasts_;
      keptGround_.Forget();
      float nearest = std::numeric_limits<float>::infinity();
      // The plane's own parts are not the ground under it.
      for (const engine::RaycastHit& h :
           engine::Physics::RaycastAll(from, Vector3::down(), kRayLength, mask, engine::QueryTriggerInteraction::Ignore)) {
        const engine::Collider* c = h.collider.get();
        // Hits come in no promised order, so the smallest distance is kept. The plane's own
        // colliders lie under the ray's start and would otherwise be taken as the ground.
        if (c == nullptr || c->transform()->IsChildOf(&t) || h.distance >= nearest) continue;
        nearest = h.distance;
        hit = h;
        found = true;
      }
      if (found) {
        keptGround_.Keep(from, Vector3::down(), kRayLength, mask, hit);
      } else {
        keptGround_.KeepMiss(from, Vector3::down(), kRayLength, mask);
      }
    }
  }
  if (!found) {
    grounded = false;
    currentTerrainY = 0.0f;
    // A parked plane over ground not yet streamed in waits for it.
    HoldParked(!active && !crashed);
    return;
  }
  // With something under it again, a waiting plane goes back to physics.
  HoldParked(false);
  const engine::Collider* ground = hit.collider.get();
  // Other surfaces in the mask can stop the ray, but only those tagged Ground update the terrain
  // height and normal or allow a landing.
  const bool isGround = ground != nullptr && ground->CompareTag("Ground");
  if (isGround) {
    currentTerrainY = hit.point.y;
    terrainNormal = hit.normal;
    const float distance = Vector3::Distance(hit.point, t.position());
    // A rolling plane that passes over an edge would be pulled down to the lower ground by Rotate.
    // Past 5 m from its origin to the hit it counts as flying instead.
    if (grounded && distance > kTooFar) {
      grounded = false;
      Say("Terrain too far, hit point " + hit.point.ToString() + ", " + t.position().ToString() + ", " +
          std::to_string(distance));
    }
  }
  if (grounded && currentSpeed >= takeOffSpeed && input_elevator < 0.0f) {
    grounded = false;
    // At 0.02 s this lifts the plane by 0.1 m, which puts the gear clear of the touchdown
    // distance. Without the lift and the return below, the plane could land again at once.
    t.SetPosition(t.position() + Vector3::up() * (kTakeOffRise * dt));
    Say("Take off!");
    return;
  }
  // With a gear height of 1.2, touchdown needs a hit nearer than 101.2, measured from the ray's
  // raised start. A plane already on the ground stops here, so it lands once.
  if (!isGround || hit.distance >= GearHeight() + kRayLift || grounded) return;
  const float pitch = Wrap(t.localEulerAngles().x);
  const bool level = pitch < kLevelBelow || pitch > kLevelAbove;
  grounded = true;
  // A landing needs the nose less than 30 degrees up or 25 down and a small height change in the
  // frame. Anything else is a crash, with grounded already set either way.
  if (level && std::fabs(heightChange) < kGentleSink) {
    Say("Landed!");
    if (PlaneSounds* sounds = planeSounds.get()) {
      if (engine::AudioSource* land = sounds->land.get()) land->Play();
    }
    if (PlaneEffects* effects = planeEffects.get()) effects->Landed();
    return;
  }
  CrashOnGround();
}

void AviroControls::CrashOnGround() {
  engine::Transform& t = *transform();
  // The timer, counted down in Update, lets at most one ground crash be tried per second. The pose
  // below is set even when no crash follows, so a plane still in its grace time is put on the
  // ground nose up.
  if (canCrashTimer <= 0.0f) {
    canCrashTimer = 1.0f;
    Say("Crashed into the ground at " + std::to_string(currentSpeed) + " m/s");
    CrashPlane();
  }
  const Vector3 euler = t.eulerAngles();
  const Vector3 at = t.position();
  t.SetPositionAndRotation(Vector3(at.x, currentTerrainY + GearHeight(), at.z),
                           Quaternion::Euler(kCrashPitch, euler.y, euler.z));
}

// ---------------------------------------------------------------------------
// Contacts, damage and the wreck

void AviroControls::OnCollisionEnter(const engine::Collision& collision) { CalculateCollsion(collision); }

void AviroControls::CalculateCollsion(const engine::Collision& collision) {
  if (!canCrash || crashed || !CanCheckCollsion) return;
  // The pause begins before the contact is sorted out, so a touch that is then ignored also uses
  // it up. It keeps one bump with several colliders from counting several times.
  CanCheckCollsion = false;
  Invoke("ResetCheck", kContactPause);
  const engine::GameObject* other = collision.gameObject.get();
  const engine::Collider* otherCollider = collision.collider.get();
  if (other == nullptr || otherCollider == nullptr) return;
  if (other->tag == "Player" || otherCollider->CompareTag("PPL") || otherCollider->CompareTag("NPC")) return;
  // A collision can arrive without contact points; the plane's own position then stands in.
  const Vector3 point = collision.contacts.empty() ? transform()->position() : collision.contacts.front().point;
  if (otherCollider->CompareTag("Ground")) {
    // Ground contact wrecks the plane only when it is upside down. Upright landings, hard or
    // gentle, are judged by GroundCheck.
    if (transform()->up().y < 0.0f) CrashPlane(point);
    return;
  }
  if (otherCollider->CompareTag("Fence")) {
    CollisionSound();
    if (GameManager* hub = GameManager::Instance()) hub->BreakFence(collision.transform.get());
    return;
  }
  const engine::Transform* gear = landingGearPosition.get();
  const float gearY = gear != nullptr ? gear->position().y : transform()->position().y;
  // Touches up to 0.3 m above the gear are taken as the wheels': with the gear at 5.0, a contact
  // at 5.3 or lower does no harm. Speeds up to 10 m/s do none either.
  if (point.y <= gearY + kHitAboveGear || currentSpeed <= kHardHit) return;
  const FxManager* fx = FxManager::Instance();
  if (const engine::ParticleSystem* fire = fx != nullptr ? fx->smokeFirePs.get() : nullptr) {
    if (engine::GameObject* copy = engine::Instantiate(fire->gameObject())) {
      copy->transform()->SetPosition(point);
      // Parenting after placing keeps the fire at the contact point and lets it travel with the
      // plane.
      copy->transform()->SetParent(transform(), true);
      copy->SetActive(true);
      for (engine::ParticleSystem* ps : copy->GetComponentsInChildren<engine::ParticleSystem>(true)) {
        ps->gameObject()->SetActive(true);
        ps->Play();
      }
    }
  }
  Say("Collided with " + other->name + " with force of " + std::to_string(currentSpeed));
  CollisionSound();
  // Damage is the speed in whole units, so 42.7 costs 42 health. The clamp keeps the value within
  // what the integer conversion can hold, and damage is taken before the speed is cut.
  const float whole = std::trunc(Mathf::Clamp(currentSpeed, 0.0f, 1.0e6f));
  TakeDamage(static_cast<int32_t>(whole));
  currentSpeed /= kHitSlowDown;
  Say("Contact height " + std::to_string(point.y));
}

void AviroControls::CollisionSound() const {
  AudioManager* audio = AudioManager::Instance();
  const PlaneSounds* sounds = planeSounds.get();
  engine::AudioSource* idle = sounds != nullptr ? sounds->idle.get() : nullptr;
  if (audio == nullptr || idle == nullptr || audio->collisionHits.empty()) return;
  const int pick = engine::Random::Range(0, static_cast<int>(audio->collisionHits.size()));
  // The hit is played as a one-shot on the engine's idle source, so it sounds over the loop
  // without stopping it.
  idle->PlayOneShot(audio->collisionHits[static_cast<size_t>(pick)]);
}

void AviroControls::TakeDamage(int32_t dmg) {
  // The subtraction is done in 64 bits and then clamped, so extreme damage ends at the integer
  // limits instead of overflowing.
  const int64_t left = static_cast<int64_t>(health) - dmg;
  health = static_cast<int32_t>(std::clamp<int64_t>(left, std::numeric_limits<int32_t>::min(),
                                                    std::numeric_limits<int32_t>::max()));
  ShowHealth();
  // Health can reach zero while canCrash is still false, and then no wreck follows. The next
  // damage taken tests it again.
  if (health <= 0 && canCrash) CrashPlane();
}

void AviroControls::CrashPlane() {
  const engine::Transform* gear = landingGearPosition.get();
  CrashPlane(gear != nullptr ? gear->position() : transform()->position());
}

void AviroControls::CrashPlane(engine::Vector3 colPoint) {
  if (crashed || !canCrash) return;
  // Set before anything else so that calls coming back in from the steps below return at once.
  // ActivatePlane also reads it and leaves the door trigger alone.
  crashed = true;
  if (engine::GameObject* door = doorTrigger.get()) engine::Destroy(door);
  auto* body = GetComponent<engine::Rigidbody>();
  HoldParked(false);
  if (body != nullptr) {
    body->SetDrag(0.0f);
    body->SetAngularDrag(0.0f);
    body->SetUseGravity(true);
  }
  if (FxManager* fx = FxManager::Instance()) fx->PlayExplposionPs(colPoint);
  AudioManager::Play(&AudioManager::grenadeSound);
  // Read before the player is taken out below, because EnterExitPlane can change the hub fields it
  // depends on.
  const bool flown = Flown();
  ActivatePlane(false);
  if (flown) {
    GameManager* hub = GameManager::Instance();
    PlayerController* character = hub->player.get();
    // The character is hurt, put outside and then thrown along the plane's up axis. The hub needs
    // no null check here, since Flown is true only with one.
    if (character != nullptr) character->TakeDamage(kCrashDamage);
    hub->EnterExitPlane();
    if (character != nullptr) character->SpawnRagdoll(transform()->up() * kCrashThrow, false);
  }
  if (PlaneEffects* effects = planeEffects.get()) engine::Destroy(effects->gameObject());
  if (PlaneSounds* sounds = planeSounds.get()) engine::Destroy(sounds->gameObject());
  // This has to come after ActivatePlane(false), which enables the component. It ends Update for
  // the wreck, so the flight code no longer moves it and physics does.
  SetEnabled(false);
}

void AviroControls::EnableCrash() { canCrash = true; }

void AviroControls::ResetCheck() { CanCheckCollsion = true; }

// ---------------------------------------------------------------------------
// The weapon

void AviroControls::ShowMount(size_t index, bool show) {
  if (index >= missilePos.size()) return;
  if (engine::Transform* mount = missilePos[index].get()) mount->gameObject()->SetActive(show);
}

void AviroControls::ShootRocket() {
  // One chain at a time: a new press takes over from the one pending.
  CancelInvoke("ShootRocket");
  if (missilePos.empty()) return;  // an unarmed plane has nothing to fire
  // Shots alternate between mounts 0 and 1, so any further mounts are not fired from here. From 0,
  // the first shot uses mount 1.
  missileCounter = missileCounter == 0 ? 1 : 0;
  const auto side = static_cast<size_t>(missileCounter);
  engine::Transform* mount = side < missilePos.size() ? missilePos[side].get() : nullptr;
  GameManager* hub = GameManager::Instance();
  if (mount != nullptr && hub != nullptr) {
    FireFromMount(*this, *mount, missileCounter, ShootBullets ? hub->GetPlaneBullet() : hub->GetPlaneRocket(),
                  ShootBullets, kShotSpeed, rateOfFire);
  }
  // The repeat is set up even if no mount or hub was found for this shot. A pending one is dropped
  // by a new press or by ActivatePlane(false).
  RepeatShot(*this, rateOfFire, "AviroControls");
}

void AviroControls::EnableLeftMissile() { ShowMount(1, true); }

void AviroControls::EnableRightMissile() { ShowMount(0, true); }

const engine::MethodTable& AviroControls::Methods() const {
  // Invoke and CancelInvoke address methods by these strings, so renaming one means changing its
  // entry and its callers together. The table is built on the first call and then shared by all
  // planes.
  static const engine::MethodTable table = engine::MethodTable::Of<AviroControls>(
      "AviroControls", {{"ShootRocket", &AviroControls::ShootRocket},
                        {"EnableCrash", &AviroControls::EnableCrash},
                        {"ResetCheck", &AviroControls::ResetCheck},
                        {"EnableLeftMissile", &AviroControls::EnableLeftMissile},
                        {"EnableRightMissile", &AviroControls::EnableRightMissile}});
  return table;
}

}  // namespace game
