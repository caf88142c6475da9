/*
 * Keeps the central state of one vehicle and reacts to what it touches. Setters store clamped
 * inputs; the physics step derives speed, directions, ground contact, burnout and reversing from
 * them and the rigidbody, then decides whether the body may sleep. Start has to cache the
 * transform and rigidbody before its helpers use them, and a towed copy takes its inputs from the
 * vehicle in inputInherit. Contact handlers read groundedWheels, velMag and speed as the last
 * physics step left them. A coroutine switches the wheel groups in turn, and FixedUpdate restarts
 * it after a finished pass.
 */
#include "game/vehicles/vehicle_parent.h"

#include <cmath>
#include <string>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/core/time.h"
#include "engine/math/mathf.h"
#include "engine/math/quaternion.h"
#include "engine/physics/collision.h"
#include "engine/physics/joint.h"
#include "engine/physics/physics.h"
#include "engine/render/mesh_filter.h"
#include "engine/render/skinned_mesh_renderer.h"
#include "game/city/ai_manager.h"
#include "game/city/crazy_taxi.h"
#include "game/city/follow_ai.h"
#include "game/city/mission_control.h"
#include "game/city/taxi_fx.h"
#include "game/city/vehicle_linear_movement.h"
#include "game/core/game_manager.h"
#include "game/core/progress_manager.h"
#include "game/fx/audio_manager.h"
#include "game/fx/fx_manager.h"
#include "game/player/player_controller.h"
#include "game/ui/ui_manager.h"
#include "game/vehicles/global_control.h"
#include "game/vehicles/hover_wheel.h"
#include "game/vehicles/mobile_input_get.h"
#include "game/vehicles/motor.h"
#include "game/vehicles/suspension.h"
#include "game/vehicles/wheel.h"
#include "game/weapons/rocket.h"

namespace game {

namespace {

using engine::Mathf;
using engine::Vector3;

// Seconds between two calls of Culling, about 30 a second.
constexpr float kCullingPeriod = 0.033f;
/// Light vehicles need this speed (m/s) to break a tree.
constexpr float kTreeBreakSpeed = 25.0f;
// A vehicle with more wheels than this, or more mass than kHeavyMass, breaks trees at any speed;
// exactly 6 wheels still counts as light.
constexpr int kHeavyWheels = 6;
constexpr float kHeavyMass = 799.0f;
/// Above this (twice the speed in m/s) a bike rider is thrown off.
constexpr float kBikeThrowSpeed = 200.0f;
// Speeds in m/s, compared with velMag: at or below the threshold a touch does not hurt the player.
// The lower one is for police cars whose FollowAI has popoNeck set.
constexpr float kPlayerHitThreshold = 7.0f;
constexpr float kPoliceHitThreshold = 3.0f;
// Upper limit of the damage from one hit; below it the damage is the speed in m/s with the
// fraction cut off.
constexpr float kMaxPlayerDamage = 25.0f;
// A car slower than this (m/s, rad/s: the physics' own sleep thresholds) for this long
// (s: the physics' own wait) is put to sleep.
constexpr float kRestSpeed = 0.1f;
constexpr float kRestSleep = 2.0f;

// False for infinity as well as NaN, so an overflowed position is caught too.
bool FiniteVector(const Vector3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

/// A uniformly random clip of `clips`, or null for an empty list.
engine::AudioClipPtr RandomClip(const std::vector<engine::AudioClipPtr>& clips) {
  if (clips.empty()) return nullptr;
  // Range leaves out its upper bound, so the size itself can be passed without indexing past the
  // end. That is also why the empty list has to be turned away first.
  return clips[static_cast<size_t>(engine::Random::Range(0, static_cast<int>(clips.size())))];
}

}  // namespace

// ---------------------------------------------------------------------------
// Input setters

void VehicleParent::SetAccel(float f) { accelInput = Mathf::Clamp(f, -1.0f, 1.0f); }

// With accelAxisIsBrake the argument is ignored and the negative half of the throttle becomes the
// brake: accelInput -0.6 gives 0.6, and 0.5 gives 0. SetAccel therefore has to run before this, or
// the brake follows the previous throttle.
void VehicleParent::SetBrake(float f) {
  brakeInput = accelAxisIsBrake ? -Mathf::Clamp(accelInput, -1.0f, 0.0f) : Mathf::Clamp(f, -1.0f, 1.0f);
}

void VehicleParent::SetSteer(float f) { steerInput = Mathf::Clamp(f, -1.0f, 1.0f); }

void VehicleParent::SetEbrake(float f) {
  // Latches the parking brake: once ebrakeInput is above 0, a later call with f = 0 still yields 1
  // while the car is below 1 m/s with no throttle. Throttle releases it, and so does the brake
  // pedal when that pedal also means reverse. velMag dates from the last physics step.
  const bool parked = (f > 0.0f || ebrakeInput > 0.0f) && holdEbrakePark && velMag < 1.0f && accelInput == 0.0f &&
                      (brakeInput == 0.0f || !brakeIsReverse);
  ebrakeInput = parked ? 1.0f : Mathf::Clamp01(f);
}

void VehicleParent::SetBoost(bool b) { boostButton = b; }
void VehicleParent::SetPitch(float f) { pitchInput = Mathf::Clamp(f, -1.0f, 1.0f); }
void VehicleParent::SetYaw(float f) { yawInput = Mathf::Clamp(f, -1.0f, 1.0f); }
void VehicleParent::SetRoll(float f) { rollInput = Mathf::Clamp(f, -1.0f, 1.0f); }
// A press stays set until the second Update after it: the first marks it through stopUpshift, the
// next clears it. Code that runs between those two Updates can still see it.
void VehicleParent::PressUpshift() { upshiftPressed = true; }
void VehicleParent::PressDownshift() { downshiftPressed = true; }
void VehicleParent::SetUpshift(float f) { upshiftHold = f; }
void VehicleParent::SetDownshift(float f) { downshiftHold = f; }

// ---------------------------------------------------------------------------
// Lifecycle

void VehicleParent::Awake() {
  myMeshId = engine::Random::Range(0, numOfMeshes);
  // Police cars are never culled.
  if (!popoCar) InvokeRepeating("Culling", kCullingPeriod, kCullingPeriod);
  // The pose is recorded in Awake, before Start can put a VehicleLinearMovement on the same
  // object.
  if (engine::GameObject* lod = carLod.get()) {
    LOD_ini_pos = lod->transform()->localPosition();
    LOD_ini_Rot = lod->transform()->localEulerAngles();
  }
}

// Runs before Start on the first enable, when the wheel loop is still left to Start;
// firstFrameDone_ tells the two cases apart.
void VehicleParent::OnEnable() {
  if (HasFollowAI() && !popoCar) ScheduleHonk(10);
  // Switching the object off stopped the stagger mid-pass; without a new pass the groups
  // would keep whatever probe state they were left in.
  if (firstFrameDone_ && !wheelGroups.empty()) StartWheelLoop();
}

// Honk reschedules itself, so without this cancel the chain would go on; OnEnable begins a new
// one.
void VehicleParent::OnDisable() { CancelInvoke("Honk"); }

void VehicleParent::Start() {
  // Cached first because SetCenterOfMass needs rb and SetupTrailer needs both tr and rb.
  // FixedUpdate does nothing while either is null.
  tr = transform();
  rb = GetComponent<engine::Rigidbody>();
  // A separate object with no parent, so it does not turn with the car; FixedUpdate places it and
  // OnDestroy has to remove it.
  engine::GameObject* orientation = engine::GameObject::Create(gameObject()->name + "'s Normal Orientation");
  orientation->transform()->SetPosition(tr->position());
  norm = orientation->transform();

  SetCenterOfMass();
  SetupTrailer();
  // Detached from the car, so destroying the car no longer takes the sparks along; OnDestroy does
  // that by hand.
  if (engine::ParticleSystem* ps = sparks.get()) ps->transform()->SetParent(nullptr);
  firstFrameDone_ = true;
  if (!wheelGroups.empty()) StartWheelLoop();

  if (HasFollowAI()) {
    // One horn chain: the enable above may have started it already; police cars never honk.
    if (!popoCar) ScheduleHonk(10);
    IsNPC = true;
    if (engine::GameObject* lod = carLod.get()) {
      // The mover sits on the LOD object, not on the vehicle, and gets the vehicle's FollowAI
      // handed over because it could not find it on its own object.
      auto* mover = lod->AddComponent<VehicleLinearMovement>();
      mover->ai = GetComponent<FollowAI>();
      vlm = mover;
    }
    if (driverPos) ShowDriver(true);
  } else if (crazyTaxi) {
    const GameManager* hub = GameManager::Instance();
    if (CrazyTaxi* job = hub != nullptr ? hub->crazyTaxi.get() : nullptr) job->taxiRB = rb;
  }

  PickBodyVariant();

  const ProgressManager* progress = ProgressManager::Instance();
  const AIManager* population = AIManager::Instance();
  if (progress != nullptr && population != nullptr) {
    const int level = progress->qualityLevel;
    // Levels 1 to 4 map to entries 0 to 3 of carDistances. Another level, or a list too short for
    // it, leaves renderDistance at the value it had.
    if (level >= 1 && level <= 4 && static_cast<size_t>(level) <= population->carDistances.size()) {
      renderDistance = population->carDistances[static_cast<size_t>(level - 1)];
    }
  }
}

void VehicleParent::Update() {
  // Clearing comes before marking, so a press marked in this call survives until the next one.
  if (stopUpshift) {
    upshiftPressed = false;
    stopUpshift = false;
  }
  if (stopDownShift) {
    downshiftPressed = false;
    stopDownShift = false;
  }
  if (upshiftPressed) stopUpshift = true;
  if (downshiftPressed) stopDownShift = true;
  // Copied last, so a towed vehicle's own shift presses are overwritten by those of the vehicle it
  // follows.
  if (const VehicleParent* from = inputInherit.get()) {
    upshiftPressed = from->upshiftPressed;
    downshiftPressed = from->downshiftPressed;
  }
}

void VehicleParent::FixedUpdate() {
  engine::Rigidbody* body = rb.get();
  engine::Transform* self = tr.get();
  if (body == nullptr || self == nullptr) return;
  // Twice the speed in m/s, unlike velMag below: at 30 m/s speed is 60 and velMag is 30.
  // Thresholds have to be chosen for the right one of the two.
  speed = 2.0f * body->velocity().magnitude();

  // Checked before anything is derived from the pose, since a NaN would spread into the
  // directions, the burnout and the norm object. After the reset the rest of the step is skipped,
  // so those fields keep their last values.
  if (!FiniteVector(self->position())) {
    engine::Log::Info("transform is NAN");
    // Under a parent whose pose overflowed there is no finite way to the origin.
    if (self->parent() != nullptr) self->SetParent(nullptr, false);
    self->SetPosition(Vector3::zero());
    // Whatever carried the body away would carry it straight back.
    body->SetVelocity(Vector3::zero());
    body->SetAngularVelocity(Vector3::zero());
    return;
  }

  // Read from the towing vehicle each step, after which the calculations below treat them like the
  // vehicle's own inputs. boostButton is not passed on.
  if (const VehicleParent* from = inputInherit.get()) {
    accelInput = from->accelInput;
    brakeInput = from->brakeInput;
    steerInput = from->steerInput;
    ebrakeInput = from->ebrakeInput;
    pitchInput = from->pitchInput;
    yawInput = from->yawInput;
    rollInput = from->rollInput;
  }

  // The coroutine sets the flag at the end of a pass; clearing it before the restart keeps this
  // from starting a second pass in the next step.
  if (wheelLoopDone && !wheelGroups.empty()) {
    wheelLoopDone = false;
    StartWheelLoop();
  }

  // Has to come before the lines below: they use groundedWheels, wheelContactsVelocity and
  // wheelNormalAverage of this same step.
  GetGroundedWheels();
  if (groundedWheels > 0) crashing = false;

  const Vector3 velocity = body->velocity();
  // Relative to the averaged contact velocity of the wheels, so burnout and reversing judge motion
  // against the ground touched. velMag and sqrVelMag stay absolute.
  localVelocity = self->InverseTransformDirection(velocity - wheelContactsVelocity);
  localAngularVel = self->InverseTransformDirection(body->angularVelocity());
  velMag = velocity.magnitude();
  sqrVelMag = velocity.sqrMagnitude();
  forwardDir = self->forward();
  rightDir = self->right();
  upDir = self->up();
  const Vector3 worldUp = GlobalControl::WorldUpDir();
  forwardDot = Vector3::Dot(forwardDir, worldUp);
  rightDot = Vector3::Dot(rightDir, worldUp);
  upDot = Vector3::Dot(upDir, worldUp);

  if (engine::Transform* n = norm.get()) {
    n->SetPosition(self->position());
    // LookRotation takes the direction to face first and the up hint second, so this object's
    // forward axis points along the ground normal and its up axis leans towards the car's nose. In
    // the air the car's own up direction stands in for the normal.
    n->SetRotation(engine::Quaternion::LookRotation(groundedWheels > 0 ? wheelNormalAverage : upDir, forwardDir));
  }

  // Share of the gap to the target closed in one step: with a 0.02 s step and burnoutSmoothness
  // 0.5 it is 0.1. A smoothness of 1 freezes the value until it is cut to 0 below 0.01.
  const float rate = engine::Time::fixedDeltaTime() * (1.0f - burnoutSmoothness) * 10.0f;
  if (groundedWheels > 0 && !hover && !accelAxisIsBrake && burnoutThreshold >= 0.0f &&
      accelInput > burnoutThreshold && brakeInput > burnoutThreshold) {
    // Fades out as the car gets moving: at full throttle and 2 m/s the target is (5 - 2) / 5 =
    // 0.6, and from 5 m/s on it is 0. A negative burnoutThreshold switches burnouts off.
    const float target = (5.0f - Mathf::Min(5.0f, std::fabs(localVelocity.z))) / 5.0f * std::fabs(accelInput);
    burnout = Mathf::Lerp(burnout, target, rate);
  } else if (burnout > 0.01f) {
    // A lerp alone only approaches 0. The cut at 0.01 makes the value exactly 0, which the
    // reversing test and RestOrWake compare against.
    burnout = Mathf::Lerp(burnout, 0.0f, rate);
  } else {
    burnout = 0.0f;
  }
  if (const Motor* motor = engine.get()) burnout *= motor->health;

  // Reverse engages below 1 m/s forward, so braking from speed first slows the car. While it rolls
  // backwards with the brake released, neither branch applies and the earlier state stays.
  if (brakeIsReverse && brakeInput > 0.0f && localVelocity.z < 1.0f && burnout == 0.0f) {
    reversing = true;
  } else if (localVelocity.z >= 0.0f || burnout > 0.0f) {
    reversing = false;
  }
  // Last in the step because it tests the burnout just computed and the grounded state of the
  // wheels.
  RestOrWake(*body);
}

// Puts a standing car to sleep after a full wait and wakes it as soon as something would move it.
// The brakes are left out of the idle test, so a car held by them may sleep.
void VehicleParent::RestOrWake(engine::Rigidbody& body) {
  // Brakes hold a standing car as it stands; anything that would drive it keeps it awake.
  const bool idle = accelInput == 0.0f && steerInput == 0.0f && pitchInput == 0.0f && yawInput == 0.0f &&
                    rollInput == 0.0f && !boostButton && burnout == 0.0f;
  const bool settled = idle && !hover && !body.isKinematic() && StandsOnStaticGround();
  if (body.IsSleeping()) {
    restTime_ = 0.0f;
    if (!settled) body.WakeUp();
    return;
  }
  // Squares are compared to spare the roots: 0.1 becomes 0.01. A single step above either limit
  // starts the wait again from 0.
  if (!settled || body.velocity().sqrMagnitude() >= kRestSpeed * kRestSpeed ||
      body.angularVelocity().sqrMagnitude() >= kRestSpeed * kRestSpeed) {
    restTime_ = 0.0f;
    return;
  }
  // Counts physics time, so at a 0.02 s step it takes about 100 quiet steps in a row to reach the
  // 2 s.
  restTime_ += engine::Time::fixedDeltaTime();
  if (restTime_ < kRestSleep) return;
  restTime_ = 0.0f;
  body.Sleep();
}

// True only if each wheel is connected, grounded and resting on a collider without a rigidbody.
// One wheel on a movable body is enough to refuse sleep, since that body could move away under a
// sleeping car.
bool VehicleParent::StandsOnStaticGround() const {
  if (wheels.empty()) return false;
  for (const engine::Ref<Wheel>& w : wheels) {
    const Wheel* wheel = w.get();
    if (wheel == nullptr || !wheel->connected || !wheel->grounded) return false;
    const engine::Collider* ground = wheel->contactPoint.col.get();
    if (ground == nullptr || ground->attachedRigidbody() != nullptr) return false;
  }
  return true;
}

void VehicleParent::OnDestroy() {
  if (engine::Transform* n = norm.get()) engine::Destroy(n->gameObject());
  if (engine::ParticleSystem* ps = sparks.get()) engine::Destroy(ps->gameObject());
}

// ---------------------------------------------------------------------------
// Wheels

void VehicleParent::GetGroundedWheels() {
  // The count and contact velocity start afresh each step, while wheelNormalAverage keeps its last
  // value when nothing is grounded; users of the normal therefore check groundedWheels first.
  groundedWheels = 0;
  wheelContactsVelocity = Vector3::zero();
  // Hover points add no contact velocity, so a hovering vehicle's localVelocity equals its full
  // velocity seen in its own frame.
  if (hover) {
    for (size_t i = 0; i < hoverWheels.size(); ++i) {
      const HoverWheel* point = hoverWheels[i].get();
      if (point == nullptr || !point->grounded) continue;
      wheelNormalAverage =
          i == 0 ? point->contactPoint.normal : (wheelNormalAverage + point->contactPoint.normal).normalized();
      ++groundedWheels;
    }
    return;
  }
  for (size_t i = 0; i < wheels.size(); ++i) {
    const Wheel* wheel = wheels[i].get();
    if (wheel == nullptr || !wheel->grounded) continue;
    wheelContactsVelocity =
        i == 0 ? wheel->contactVelocity : (wheelContactsVelocity + wheel->contactVelocity) * 0.5f;
    wheelNormalAverage =
        i == 0 ? wheel->contactPoint.normal : (wheelNormalAverage + wheel->contactPoint.normal).normalized();
    ++groundedWheels;
  }
}

// Lowers the centre of mass by the typical suspension or hover distance, on top of
// centerOfMassOffset. Needs rb, so Start calls it after caching.
void VehicleParent::SetCenterOfMass() {
  engine::Rigidbody* body = rb.get();
  if (body == nullptr) return;
  float offset = 0.0f;
  if (suspensionCenterOfMass) {
    bool first = true;
    auto add = [&](float value) {
      // A running half-and-half mean in which later wheels weigh more: 0.2, 0.4 and 0.6 give 0.2,
      // then 0.3, then 0.45.
      offset = first ? value : (offset + value) * 0.5f;
      first = false;
    };
    if (hover) {
      for (const engine::Ref<HoverWheel>& h : hoverWheels) {
        if (const HoverWheel* point = h.get()) add(point->hoverDistance);
      }
    } else {
      for (const engine::Ref<Wheel>& w : wheels) {
        const Wheel* wheel = w.get();
        // The suspension is looked up on the wheel's direct parent; a wheel placed elsewhere in
        // the hierarchy adds nothing.
        const engine::Transform* parent = wheel != nullptr ? wheel->transform()->parent() : nullptr;
        const Suspension* suspension = parent != nullptr ? parent->gameObject()->GetComponent<Suspension>() : nullptr;
        if (suspension != nullptr) add(suspension->suspensionDistance);
      }
    }
  }
  body->SetCenterOfMass(centerOfMassOffset + Vector3(0.0f, -offset, 0.0f));
  body->SetInertiaTensor(body->inertiaTensor());
}

void VehicleParent::StartWheelLoop() {
  // Stops the pass still running, so that two never switch the same groups at once. On an inactive
  // object none is started, and OnEnable makes up for it.
  StopCoroutine(wheelLoop_);
  if (!gameObject()->activeInHierarchy()) return;
  wheelLoop_ = StartCoroutine(WheelCheckLoop());
}

engine::Routine VehicleParent::WheelCheckLoop() {
  // One group per physics step. With three groups: 0 on and 2 off, then 1 on and 0 off, then 2 on
  // and 1 off, and the fourth step ends the pass. The last group stays on until the next pass
  // switches it off.
  for (int i = 0;; ++i) {
    wheelLoopIndex_ = i;
    // Read again each step because the list may have changed length across the wait.
    const int count = static_cast<int>(wheelGroups.size());
    if (i >= count) {
      wheelLoopDone = true;
      co_return;
    }
    wheelGroups[static_cast<size_t>(i)].Activate();
    // With a single group the one to switch off is the one just switched on.
    const int previous = i == 0 ? count - 1 : i - 1;
    if (previous != i) wheelGroups[static_cast<size_t>(previous)].Deactivate();
    co_await engine::WaitForFixedUpdate{};
  }
}

// ---------------------------------------------------------------------------
// Start-up helpers

void VehicleParent::SetupTrailer() {
  if (towVehicle.empty()) return;
  engine::Transform* self = tr.get();
  engine::GameObject* copy = engine::Instantiate(towVehicle, self->position(), self->rotation());
  if (copy == nullptr) {
    engine::Log::Warning("VehicleParent: no trailer template " + towVehicle);
    return;
  }
  // Kept inactive while it is moved and joined, so the joint does not act on the trailer at its
  // first pose, on top of the towing car.
  copy->SetActive(false);
  if (engine::Joint* joint = copy->GetComponent<engine::Joint>()) {
    // Brings the two anchors together, the copy having the car's rotation: connectedAnchor z -2.5
    // and anchor z 2 put the trailer at z -4.5 in the car's frame, at unit scale.
    copy->transform()->SetPosition(self->TransformPoint(joint->connectedAnchor() - joint->anchor()));
    joint->SetConnectedBody(rb.get());
  }
  copy->SetActive(true);
  if (VehicleParent* trailer = copy->GetComponent<VehicleParent>()) trailer->inputInherit = this;
  newTow = copy;
}

void VehicleParent::PickBodyVariant() {
  engine::MeshRenderer* body = myRenderer.get();
  if (body == nullptr) return;
  // Meshes win over materials: the material list is used only when there are no meshes to choose
  // from.
  if (!meshes.empty()) {
    if (auto* filter = body->GetComponent<engine::MeshFilter>()) {
      filter->sharedMesh = meshes[static_cast<size_t>(engine::Random::Range(0, static_cast<int>(meshes.size())))];
    }
  } else if (!materials.empty()) {
    body->SetSharedMaterial(
        materials[static_cast<size_t>(engine::Random::Range(0, static_cast<int>(materials.size())))]);
  }
}

bool VehicleParent::HasFollowAI() const { return GetComponent<FollowAI>() != nullptr; }

// ---------------------------------------------------------------------------
// Occupants

void VehicleParent::ShowDriver(bool show) {
  if (!show) {
    if (engine::GameObject* model = driver.get()) model->SetActive(false);
    return;
  }
  // The model is fetched once and then only hidden and shown. If none could be had, driver stays
  // null and the next call tries again.
  if (engine::GameObject* model = driver.get()) {
    model->SetActive(true);
    return;
  }
  AIManager* population = AIManager::Instance();
  engine::GameObject* model = population != nullptr ? population->GetTimothy() : nullptr;
  if (model == nullptr) return;
  model->transform()->SetParent(transform());
  if (const engine::Transform* seat = driverPos.get()) model->transform()->SetPosition(seat->position());
  model->transform()->SetLocalEulerAngles(Vector3::zero());
  driver = model;
}

void VehicleParent::ShowPassenger(bool show) {
  if (!show) {
    if (engine::GameObject* model = passenger.get()) model->SetActive(false);
    return;
  }
  engine::GameObject* model = passenger.get();
  if (model != nullptr) {
    model->SetActive(true);
  } else {
    AIManager* population = AIManager::Instance();
    model = population != nullptr ? population->GetDavid() : nullptr;
    if (model == nullptr) return;
    model->transform()->SetParent(transform());
    // Dressed like the driver it replaces, when there is one to copy.
    const engine::GameObject* driverModel = driver.get();
    engine::Transform* skin = model->transform()->GetChild(0);
    engine::Transform* driverSkin = driverModel != nullptr ? driverModel->transform()->GetChild(0) : nullptr;
    auto* to = skin != nullptr ? skin->gameObject()->GetComponent<engine::SkinnedMeshRenderer>() : nullptr;
    auto* from = driverSkin != nullptr ? driverSkin->gameObject()->GetComponent<engine::SkinnedMeshRenderer>() : nullptr;
    if (to != nullptr && from != nullptr && from->sharedMaterial() != nullptr) {
      if (engine::MaterialPtr own = to->material()) own->SetMainTexture(from->sharedMaterial()->mainTexture());
    }
    passenger = model;
  }
  // The seat is set again on each showing, also for a model that was only hidden, so a moved
  // passengerPos takes effect.
  engine::Transform* t = model->transform();
  if (const engine::Transform* seat = passengerPos.get()) {
    t->SetPosition(seat->position());
  } else {
    // Beside the driver: the driver's seat mirrored across the car.
    Vector3 driverSeat;
    if (const engine::GameObject* driverModel = driver.get()) {
      driverSeat = driverModel->transform()->localPosition();
    } else if (const engine::Transform* d = driverPos.get()) {
      driverSeat = transform()->InverseTransformPoint(d->position());
    }
    // Only x changes sign: a driver at (-0.633, -0.6, 0.228) puts the passenger at (0.633, -0.6,
    // 0.228).
    t->SetLocalPosition(Vector3(-driverSeat.x, driverSeat.y, driverSeat.z));
  }
  t->SetLocalEulerAngles(Vector3::zero());
}

// ---------------------------------------------------------------------------
// Culling, horn, rocket

void VehicleParent::PauseCulling() { CancelInvoke("Culling"); }

void VehicleParent::ResumeCulling() {
  // Awake never starts culling for police cars, so resuming must not start it either.
  if (popoCar) return;
  // Resuming twice must not double the repetition.
  CancelInvoke("Culling");
  InvokeRepeating("Culling", kCullingPeriod, kCullingPeriod);
}

// Replaces a pending honk instead of adding one, which lets both OnEnable and Start call it.
// minSeconds has to be below 20, the excluded upper end; 10 gives 10 to 19 whole seconds.
void VehicleParent::ScheduleHonk(int minSeconds) {
  CancelInvoke("Honk");
  Invoke("Honk", static_cast<float>(engine::Random::Range(minSeconds, 20)));
}

void VehicleParent::Honk() {
  const AudioManager* audio = AudioManager::Instance();
  engine::AudioSource* source = crashSnd.get();
  if (audio != nullptr && source != nullptr) {
    if (engine::AudioClipPtr horn = RandomClip(audio->horns)) source->PlayOneShot(horn);
  }
  // Scheduled even if no horn could be played, so the chain survives a moment without an
  // AudioManager.
  Invoke("Honk", static_cast<float>(engine::Random::Range(5, 20)));
}

void VehicleParent::ShootRocket() {
  if (rocket.empty()) return;
  engine::GameObject* copy = engine::Instantiate(rocket);
  if (copy == nullptr) {
    engine::Log::Warning("VehicleParent: no rocket template " + rocket);
    return;
  }
  Rocket* shot = copy->GetComponent<Rocket>();
  if (shot == nullptr) {
    engine::Log::Warning("VehicleParent: " + rocket + " is no rocket");
    engine::Destroy(copy);
    return;
  }
  // The spawn point is handed over before activation and Fire, so it is already set when either of
  // them runs.
  shot->rocketSpawn = rocketSpawnPos;
  copy->SetActive(true);
  shot->DestroyOnCollision = true;
  shot->Fire(2.0f);
  if (UIManager* ui = UIManager::Instance()) {
    if (engine::GameObject* button = ui->carShootBtn.get()) button->SetActive(false);
  }
  // rateOfFire is a delay in seconds, not shots per second: the button hidden above comes back
  // after it.
  Invoke("EnableShoot", rateOfFire);
}

void VehicleParent::EnableShoot() {
  if (UIManager* ui = UIManager::Instance()) {
    if (engine::GameObject* button = ui->carShootBtn.get()) button->SetActive(true);
  }
}

// ---------------------------------------------------------------------------
// Contacts

bool VehicleParent::PartOfTrailer(const engine::Collider* collider) const {
  const engine::GameObject* trailer = newTow.get();
  return trailer != nullptr && collider != nullptr && collider->transform()->IsChildOf(trailer->transform());
}

bool VehicleParent::SkippedContact(const engine::Collider* own) const {
  // A contact without a known own collider is kept. A negative layer number means there is no such
  // layer to ignore.
  if (own == nullptr) return false;
  const int ignored = GlobalControl::IgnoreWheelCastLayer();
  return own->CompareTag("Underside") || (ignored >= 0 && own->gameObject()->layer() == ignored);
}

// True only if this very vehicle is the one to drive and the player sits in it. It also proves
// that GameManager exists, which the Finish trigger relies on.
bool VehicleParent::DrivenByPlayer() const {
  const GameManager* hub = GameManager::Instance();
  const MobileInputGet* car = hub != nullptr ? hub->carToDrive.get() : nullptr;
  return car != nullptr && car->vp.get() == this && hub->InTheCar;
}

void VehicleParent::OnCollisionEnter(const engine::Collision& collision) {
  // Impacts count as crashes only while no wheel touches the ground, going by the last physics
  // step.
  if (groundedWheels == 0) Crash(collision);
  const engine::GameObject* other = collision.gameObject.get();
  if (other == nullptr) return;
  if (other->CompareTag("Player")) {
    HitPlayer(collision);
  } else if (DrivenByPlayer() && (wheels.size() == 1 || wheels.size() == 2)) {
    BikeCrash(collision);
  }
}

void VehicleParent::Crash(const engine::Collision& collision) {
  const Vector3 relative = collision.relativeVelocity;
  const Vector3 direction = relative.normalized();
  for (const engine::ContactPoint& contact : collision.contacts) {
    if (SkippedContact(contact.thisCollider.get())) continue;
    // The impact must run within roughly 78 degrees of the contact normal, so grazing contacts
    // drop out, and be faster than about 4.5 m/s, the root of 20.
    if (Vector3::Dot(contact.normal, direction) <= 0.2f || relative.sqrMagnitude() <= 20.0f) continue;
    if (PartOfTrailer(contact.otherCollider.get())) continue;
    crashing = canCrash;
    engine::AudioSource* source = crashSnd.get();
    if (source != nullptr && !crashClips.empty() && playCrashSounds) {
      // Volume grows with impact speed: 6 m/s plays at 0.6, and from 10 m/s on it is full.
      source->PlayOneShot(RandomClip(crashClips), Mathf::Clamp01(0.1f * relative.magnitude()));
    }
    // The vehicle's own sparks serve only as a switch here; the particles played are the shared
    // ones of FxManager, moved to the contact.
    if (sparks && playCrashSparks) {
      const FxManager* fx = FxManager::Instance();
      if (engine::ParticleSystem* shared = fx != nullptr ? fx->sparksPs.get() : nullptr) {
        shared->transform()->SetPosition(contact.point);
        shared->transform()->SetRotation(engine::Quaternion::LookRotation(relative, contact.normal));
        shared->Play();
      }
    }
  }
}

void VehicleParent::OnCollisionStay(const engine::Collision& collision) {
  if (groundedWheels != 0) return;
  for (const engine::ContactPoint& contact : collision.contacts) {
    if (SkippedContact(contact.thisCollider.get())) continue;
    // Catches a car that has come to lie on its body: no wheel grounded and a contact slower than
    // about 2.2 m/s. FixedUpdate clears crashing once a wheel touches down.
    if (collision.relativeVelocity.sqrMagnitude() < 5.0f && !PartOfTrailer(contact.otherCollider.get())) {
      crashing = canCrash;
    }
  }
}

void VehicleParent::HitPlayer(const engine::Collision& collision) {
  // The body's speed as this step found it, before the hit itself slowed it.
  const float v = velMag;
  const FollowAI* ai = GetComponent<FollowAI>();
  const float threshold = popoCar && ai != nullptr && ai->popoNeck ? kPoliceHitThreshold : kPlayerHitThreshold;
  const AIManager* population = AIManager::Instance();
  if (v <= threshold || (population != nullptr && population->hmm)) return;
  PlayerController* player = collision.gameObject->GetComponentInParent<PlayerController>();
  if (player == nullptr) {
    const GameManager* hub = GameManager::Instance();
    player = hub != nullptr ? hub->player.get() : nullptr;
  }
  if (player == nullptr) return;
  // The speed is capped and then truncated: 12.7 m/s costs 12 health points, 40 m/s costs 25.
  player->TakeDamage(Mathf::TruncToInt(Mathf::Min(v, kMaxPlayerDamage)));
  player->SpawnRagdoll(collision.relativeVelocity, false);
}

void VehicleParent::BikeCrash(const engine::Collision& collision) {
  const Wheel* front = wheels.empty() ? nullptr : wheels.front().get();
  if (front == nullptr || collision.contacts.empty()) return;
  // Only the first contact is tested. It has to lie above the centre of the first wheel in the
  // list, so a kerb struck low does not throw the rider. The speed limit of 200 means 100 m/s.
  if (collision.contacts.front().point.y > front->transform()->position().y && speed > kBikeThrowSpeed) {
    if (GameManager* hub = GameManager::Instance()) hub->JumpFromVehicle();
  }
}

void VehicleParent::PlayCollisionClip() {
  const AudioManager* audio = AudioManager::Instance();
  engine::AudioSource* source = crashSnd.get();
  if (audio == nullptr || source == nullptr || audio->collisionHits.empty()) return;
  if (engine::AudioClipPtr clip = audio->GetRandomCollision()) source->PlayOneShot(clip);
}

void VehicleParent::OnTriggerEnter(engine::Collider& other) {
  GameManager* hub = GameManager::Instance();
  if (other.CompareTag("Fence")) {
    PlayCollisionClip();
    if (hub != nullptr) hub->BreakFence(other.transform());
  } else if (other.CompareTag("Finish")) {
    if (!DrivenByPlayer()) return;
    // hub needs no null check here, since DrivenByPlayer has just returned true.
    hub->ActivateMarker(false);
    if (crazyTaxi) {
      TaxiFx* taxi = GetComponent<TaxiFx>();
      const engine::Animator* rider = taxi != nullptr ? taxi->passenger.get() : nullptr;
      if (rider != nullptr && rider->gameObject()->activeInHierarchy()) taxi->PlayGettingOutAnimation(true);
    }
  } else if (other.CompareTag("Park")) {
    // Only the delivery car delivers.
    if (!carToDeliver) return;
    if (MissionControl* story = MissionControl::Control()) story->CarMissionComplete();
    engine::Log::Info("parked");
    // Cleared so that entering the parking trigger again does not complete the mission twice.
    carToDeliver = false;
  } else if (engine::Transform* parent = other.transform()->parent();
             parent != nullptr && parent->gameObject()->CompareTag("Tree")) {
    const engine::Rigidbody* body = rb.get();
    // Both limits must hold for a light vehicle. Six wheels and 799 mass need more than 25 m/s to
    // break the tree; 800 mass breaks it at any speed.
    const bool light = wheels.size() <= static_cast<size_t>(kHeavyWheels) && body != nullptr && body->mass() <= kHeavyMass;
    if (light && velMag <= kTreeBreakSpeed) return;
    PlayCollisionClip();
    // The tag sits on the parent of the collider, so the parent, the whole tree, is what gets
    // broken.
    if (hub != nullptr) hub->BreakTree(parent);
  }
}

void VehicleParent::OnTriggerExit(engine::Collider& other) {
  if (!other.CompareTag("Inter")) return;
  if (AIManager* population = AIManager::Instance()) population->ResetDist();
  engine::Log::Info("exit car");
}

// ---------------------------------------------------------------------------
// Editor tools

void VehicleParent::DoStuff() {
  engine::GameObject* targets = engine::GameObject::Create("Targets", transform());
  targets->transform()->SetLocalPosition(Vector3::zero());
  // Positions are local to Targets, which sits at the vehicle's origin; the two seats differ only
  // in the sign of x.
  auto seat = [&](const char* name, Vector3 at) {
    engine::GameObject* s = engine::GameObject::Create(name, targets->transform());
    s->transform()->SetLocalPosition(at);
    s->transform()->SetLocalEulerAngles(Vector3::zero());
    s->transform()->SetLocalScale(Vector3::one());
    return s->transform();
  };
  driverPos = seat("Driver Position", Vector3(-0.633f, -0.6f, 0.228f));
  passengerPos = seat("Passenger Position", Vector3(0.633f, -0.6f, 0.228f));
}

// Only logs, and changes no field: the height of the vehicle's origin above whatever lies below.
// The ray starts 3 units to the right, which clears a body less than 6 units wide.
void VehicleParent::SetMyValues() {
  const engine::Transform* self = transform();
  engine::RaycastHit hit;
  const Vector3 from = self->position() + self->right() * 3.0f;
  if (!engine::Physics::Raycast(from, Vector3::down(), hit)) return;
  const engine::Collider* col = hit.collider.get();
  engine::Log::Info(gameObject()->name + " hits " + (col != nullptr ? col->gameObject()->name : std::string()) +
                    " dist: " + std::to_string(self->position().y - hit.point.y));
}

const engine::MethodTable& VehicleParent::Methods() const {
  // Built once, on the first call. The names have to match the strings given to Invoke,
  // InvokeRepeating and CancelInvoke, so renaming a method means changing both places.
  static const engine::MethodTable table = engine::MethodTable::Of<VehicleParent>(
      "VehicleParent", {{"Culling", &VehicleParent::Culling},
                        {"Honk", &VehicleParent::Honk},
                        {"EnableShoot", &VehicleParent::EnableShoot},
                        {"WheelCheckLoop", &VehicleParent::WheelCheckLoop},
                        {"PauseCulling", &VehicleParent::PauseCulling},
                        {"ResumeCulling", &VehicleParent::ResumeCulling},
                        {"ShootRocket", &VehicleParent::ShootRocket},
                        {"ExplodeCar", &VehicleParent::ExplodeCar},
                        {"EnableMe", &VehicleParent::EnableMe},
                        {"DisableMe", &VehicleParent::DisableMe},
                        {"IncreaseRD", &VehicleParent::IncreaseRD},
                        {"DecreaseRD", &VehicleParent::DecreaseRD}});
  return table;
}

}  // namespace game
