/*
 * Drives a car by turning the position of a target into throttle, brake, steering and handbrake
 * values on its VehicleParent. Each physics step Drive refreshes the aim point, lets
 * CheckWayPointProgress move the target along the lane, and then derives the inputs from distance
 * and direction. Timers kept between steps decide when to reverse, when to put the car back on its
 * path and when to set it upright. A siren found in Start switches on the police behaviour, which
 * runs on timers called by name and changes the same target that Drive follows.
 */
#include "game/city/follow_ai.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/anim/animation.h"
#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/core/time.h"
#include "engine/math/mathf.h"
#include "engine/math/quaternion.h"
#include "engine/physics/physics.h"
#include "engine/render/camera.h"
#include "game/city/ai_manager.h"
#include "game/city/police_locator_ui.h"
#include "game/city/vehicle_waypoint.h"
#include "game/core/game_manager.h"
#include "game/core/progress_manager.h"
#include "game/fx/audio_manager.h"
#include "game/player/player_controller.h"
#include "game/ui/ui_manager.h"
#include "game/vehicles/f.h"
#include "game/vehicles/global_control.h"
#include "game/vehicles/vehicle_assist.h"
#include "game/vehicles/vehicle_parent.h"

namespace game {

namespace {

using engine::Mathf;
using engine::Vector3;

constexpr float kPoliceCarKeepDistance = 120.0f;
constexpr float kPoliceCarRecheck = 3.0f;
constexpr float kLightsDistance = 100.0f;
constexpr float kNewDriverDelay = 10.0f;
constexpr int32_t kNewDriverHealth = 150;
constexpr float kSlowSpeed = 1.0f;
constexpr float kNeckAngle = 100.0f;

// The forward speed the car's summary reports (its local velocity along its nose).
float ForwardSpeed(const VehicleParent& car) { return car.localVelocity.z; }

// Drops dead references together with the given one, so calling it twice for the same car does no
// harm.
template <class T>
void Forget(std::vector<engine::Ref<T>>& list, const T* self) {
  std::erase_if(list, [self](const engine::Ref<T>& r) { return !r || r.get() == self; });
}

}  // namespace

void FollowAI::Start() {
  tr = transform();
  rb = GetComponent<engine::Rigidbody>();
  vp = GetComponent<VehicleParent>();
  va = GetComponent<VehicleAssist>();
  if (VehicleAssist* assist = va.get()) assist->SetEnabled(true);
  // CheckWayPointProgress overwrites speed at each waypoint; this copy stays the base it scales
  // from, so slow stretches do not add up.
  initialSpeed = speed;
  InitializeTarget();

  const ProgressManager* progress = ProgressManager::Instance();
  const bool lowQuality = progress != nullptr && progress->qualityLevel == 1;
  if (sirenAud) {
    if (popoAnim) Invoke("PopoScream", 5.0f);
    if (lowQuality) {
      if (engine::GameObject* lights = flashyLights.get()) lights->SetActive(false);
    }
    // For the first 10 s a police car keeps the target it was given; after that the target is
    // replaced every second.
    InvokeRepeating("UpdatePoliceTarget", 10.0f, 1.0f);
    UIManager* ui = UIManager::Instance();
    engine::GameObject* icon = ui != nullptr ? ui->popoCarLocator.get() : nullptr;
    engine::RectTransform* map = ui != nullptr ? ui->miniMap.get() : nullptr;
    // The check for an existing locator keeps a car to one icon on the map.
    if (icon != nullptr && map != nullptr && GetComponent<PoliceLocatorUI>() == nullptr) {
      if (engine::GameObject* copy = engine::Instantiate(icon)) {
        copy->transform()->SetParent(map->transform(), false);
        copy->SetActive(true);
        gameObject()->AddComponent<PoliceLocatorUI>()->uiCar = copy->transform();
      }
    }
  } else if (AIManager* population = AIManager::Instance()) {
    // Traffic cars enter the manager's list here and leave it in OnDestroy.
    population->aiCars.emplace_back(transform());
  }
  if (flashyLights) InvokeRepeating("UpdateLights", 2.0f, 2.0f);
}

void FollowAI::InitializeTarget() {
  const engine::Transform* aim = target.get();
  if (aim == nullptr) return;
  // The body is searched for up the hierarchy, so a target that is part of a vehicle yields the
  // vehicle's velocity for the lead in Drive.
  targetBody = F::GetTopmostParentComponent<engine::Rigidbody>(aim);
  targetWaypoint = aim->gameObject()->GetComponent<VehicleWaypoint>();
  if (const VehicleWaypoint* point = targetWaypoint.get()) prevSpeed = point->speed;
}

void FollowAI::FixedUpdate() {
  const float dt = engine::Time::fixedDeltaTime();
  if (target) Drive(dt);

  if (const VehicleAssist* assist = va.get(); assist != nullptr && assist->rolledOver) {
    rolledOverTime += dt;
  } else {
    rolledOverTime = 0.0f;
  }
  // The flag blocks a second coroutine while the first still waits for its physics step.
  if (rollResetTime >= 0.0f && rolledOverTime > rollResetTime && !resetting_) StartCoroutine(ResetRotation());
  if (popoNeck && engine::Camera::main() != nullptr) LookAtPlayer(dt);
}

// Needs a target that is set. The order matters: aim point first, then waypoint progress, then the
// inputs, which rely on the distances and dot products worked out before them.
void FollowAI::Drive(float dt) {
  VehicleParent* car = vp.get();
  engine::Transform* me = transform();
  // Compared before targetPrev is updated; this is how a target changed from elsewhere gets its
  // body and waypoint looked up.
  if (target.get() != targetPrev.get()) InitializeTarget();
  targetPrev = target;
  engine::Transform* aim = target.get();
  targetIsWaypoint = WaypointOn(*aim) != nullptr;

  const Vector3 at = me->position();
  // With no layer that could hide it the target is always in view; the query is skipped.
  targetVisible = viewBlockMask == 0 || !engine::Physics::Linecast(at, aim->position(), viewBlockMask);
  // A hidden target that is no waypoint leaves targetPoint alone, so the car heads for where it
  // last saw it.
  if (targetVisible || targetIsWaypoint) {
    const engine::Rigidbody* body = targetBody.get();
    // Aims one second ahead of a moving target: at 10 m/s the point lies 10 m in front of it.
    targetPoint = aim->position() + (body != nullptr ? body->velocity() : Vector3::zero());
  }

  CheckWayPointProgress();
  // Read again because the call above may have moved on to the next waypoint. The distance below
  // then uses the new one, while targetPoint follows in the next step.
  aim = target.get();
  if (aim == nullptr || car == nullptr) return;

  brakeTime = std::max(0.0f, brakeTime - dt);
  const float sqrDist = (aim->position() - at).sqrMagnitude();
  // Waypoints never count as close, so the car drives through them instead of stopping at each.
  close = sqrDist <= followDistance * followDistance && !targetIsWaypoint;

  dirToTarget = (targetPoint - at).normalized();
  // The transform's axes stand in while the vehicle's own direction vectors are still zero.
  const Vector3 fwd = car->forwardDir.sqrMagnitude() > 0.0f ? car->forwardDir : me->forward();
  const Vector3 right = car->rightDir.sqrMagnitude() > 0.0f ? car->rightDir : me->right();
  // 1 means the target is dead ahead, 0 abeam and below 0 behind; steerDot is positive when it
  // lies to the right.
  lookDot = Vector3::Dot(fwd, dirToTarget);
  steerDot = Vector3::Dot(right, dirToTarget);

  const float v = ForwardSpeed(*car);
  const bool grounded = car->groundedWheels > 0;
  // Only a car that should be moving counts as stuck: waiting near its target or having no wheel
  // on the ground resets the timer.
  if (std::fabs(v) < kSlowSpeed && !close && grounded) {
    stoppedTime += dt;
  } else {
    stoppedTime = 0.0f;
  }
  // Requiring reverseTime to be 0 counts one attempt for each spell of reversing. With the
  // defaults, 1 s of standing still starts 1 s in reverse.
  if (stoppedTime > stopTimeReverse && reverseTime == 0.0f) {
    reverseTime = reverseAttemptTime;
    ++reverseAttempts;
  }
  // With the default limit of 1 the second attempt triggers the reset, as 1 < 2; a limit of 0 does
  // so on the first.
  if (resetReverseCount >= 0 && resetReverseCount < reverseAttempts) StartCoroutine(ReverseReset());
  reverseTime = std::max(0.0f, reverseTime - dt);

  // Eases off over the last 1 m/s: with a limit of 10, a speed of 9.6 leaves 0.4 of the throttle
  // and 10 leaves none.
  speedLimit = targetVelocity > 0.0f ? Mathf::Clamp01(targetVelocity - v) : 1.0f;

  const bool reversing = reverseTime != 0.0f;
  // Below 5 m/s the car accelerates even with the target behind it; otherwise it could not get
  // round to face it.
  car->SetAccel(!close && (lookDot > 0.0f || v < 5.0f) && grounded && !reversing ? speed * speedLimit : 0.0f);

  float brake = 0.0f;
  if (reversing || brakeTime != 0.0f || (close && v > 0.1f)) {
    if (reversing) {
      brake = 1.0f;
    } else if (brakeTime > 0.0f) {
      // A long brake time holds the pedal down, never past it.
      brake = Mathf::Clamp01(brakeTime * 0.2f);
    } else {
      // Brakes harder the nearer the target: with a followDistance of 10, a gap of 8 gives 0.2 and
      // a gap of 4 gives 0.6.
      brake = 1.0f - Mathf::Clamp01(std::sqrt(sqrDist) / std::max(0.01f, followDistance));
    }
  } else if (lookDot > 0.0f && lookDot < 0.5f && v > 10.0f) {
    // Slows for a sharp turn, with the target between 60 and 90 degrees off the nose: a lookDot of
    // 0.2 brakes with 0.3.
    brake = 0.5f - lookDot;
  }
  car->SetBrake(brake);

  if (reversing) {
    // Going backwards, the opposite lock swings the nose towards the target.
    car->SetSteer(close ? 0.0f : -Mathf::Sign(steerDot));
  } else {
    // Beyond about 4.5 m (the square root of 20) steering is proportional. Nearer, squaring
    // softens it, so 0.5 becomes 0.25; Sign restores the side that fabs removed.
    const float e = sqrDist > 20.0f ? 1.0f : 2.0f;
    car->SetSteer(std::pow(std::fabs(steerDot), e) * Mathf::Sign(steerDot));
  }
  // Holds a car that has stopped near its target, and also pulls the handbrake when the target is
  // behind at more than 20.
  car->SetEbrake((close && v <= 0.1f) || (lookDot <= 0.0f && car->velMag > 20.0f) ? 1.0f : 0.0f);
}

VehicleWaypoint* FollowAI::WaypointOn(engine::Transform& aim) {
  // A target without a waypoint is remembered as well, so the empty result is not looked up again
  // every step.
  if (waypointFor_.get() != &aim) {
    waypointFor_ = &aim;
    waypointOn_ = aim.gameObject()->GetComponent<VehicleWaypoint>();
  }
  return waypointOn_.get();
}

void FollowAI::LookAtPlayer(float dt) {
  engine::Transform* neck = popoNeck.get();
  const engine::Camera* view = engine::Camera::main();
  const Vector3 v = view->transform()->position() - neck->position();
  // The angle is measured from the car's nose, not from the neck, so the head cannot turn on past
  // the limit step by step. The length check keeps a zero vector out of LookRotation.
  if (v.sqrMagnitude() <= 0.0f || Vector3::Angle(v, transform()->forward()) >= kNeckAngle) return;
  // With a 0.02 s step the neck covers a tenth of the remaining angle each time.
  neck->SetRotation(engine::Quaternion::Slerp(neck->rotation(), engine::Quaternion::LookRotation(v), dt * 5.0f));
}

engine::Routine FollowAI::ReverseReset() {
  // Cleared before the wait, so that the next step does not find the limit still exceeded and
  // start another reset.
  reverseAttempts = 0;
  reverseTime = 0.0f;
  co_await engine::WaitForFixedUpdate();
  engine::Transform* me = transform();
  // World forward remains when there is no next waypoint or when it coincides with targetPoint.
  Vector3 along = Vector3::forward();
  if (const VehicleWaypoint* point = targetIsWaypoint ? targetWaypoint.get() : nullptr) {
    if (const VehicleWaypoint* next = point->nextPoint.get()) {
      const Vector3 d = (next->transform()->position() - targetPoint).normalized();
      if (d.sqrMagnitude() > 0.0f) along = d;
    }
  }
  me->SetPosition(targetPoint);
  me->SetRotation(engine::Quaternion::LookRotation(along, GlobalControl::WorldUpDir()));
  if (engine::Rigidbody* body = rb.get()) {
    // Without this the car would carry its old momentum away from the new position.
    body->SetVelocity(Vector3::zero());
    body->SetAngularVelocity(Vector3::zero());
  }
}

engine::Routine FollowAI::ResetRotation() {
  resetting_ = true;
  co_await engine::WaitForFixedUpdate();
  engine::Transform* me = transform();
  // Keeps the heading and drops only pitch and roll; the lift below makes room for the wheels.
  me->SetEulerAngles(Vector3(0.0f, me->eulerAngles().y, 0.0f));
  me->SetPosition(me->position() + Vector3(0.0f, 1.0f, 0.0f));
  if (engine::Rigidbody* body = rb.get()) {
    body->SetVelocity(Vector3::zero());
    body->SetAngularVelocity(Vector3::zero());
  }
  // Zeroed before the flag is released, or the old time would set off another reset at once.
  rolledOverTime = 0.0f;
  resetting_ = false;
}

void FollowAI::CheckWayPointProgress() {
  engine::Transform* aim = target.get();
  const VehicleWaypoint* point = aim != nullptr ? WaypointOn(*aim) : nullptr;
  if (point == nullptr) return;
  // Compares squares to avoid a root: with a radius of 5, the waypoint is reached at a squared
  // distance of 25 or less.
  if ((transform()->position() - aim->position()).sqrMagnitude() > point->radius * point->radius) return;
  VehicleWaypoint* next = point->nextPoint.get();
  if (next == nullptr) return;  // a lane with an end: the car waits at it
  target = next->transform();
  targetWaypoint = next;
  prevSpeed = speed;
  const AIManager* population = AIManager::Instance();
  const float scale = population != nullptr ? population->aiCarSpeed : 1.0f;
  // The clamp comes before the scale, so a population speed above 1 can lift the result above 1.
  speed = Mathf::Clamp01(next->speed * initialSpeed) * scale;
  // A stretch of speed 0 stops the car without braking for ever.
  const float ratio = speed > 0.0f ? prevSpeed / speed : 0.0f;
  // Going from 1 to 0.5 gives a ratio of 2, hence 2 s of braking that starts near 0.4 in Drive and
  // fades. An equal or faster stretch gives none.
  brakeTime = std::isfinite(ratio) && ratio > 1.0f ? ratio : 0.0f;
}

void FollowAI::TakeDamagePolice(int32_t damage) {
  // A shot-out officer is already down: one ragdoll, one replacement.
  if (health <= 0) return;
  // From 100, hits of 40 leave 60, 20 and -20, so the third one puts the officer down.
  health -= damage;
  if (health > 0) return;
  engine::Vector3 at = transform()->position();
  if (engine::Transform* officer = popoAnim.get()) {
    at = officer->position();
    officer->gameObject()->SetActive(false);
  }
  // The ragdoll appears where the officer sat, or at the car when there is no officer model.
  if (!pilotRagdoll.empty()) engine::Instantiate(pilotRagdoll, at, transform()->rotation());
  target = nullptr;
  Invoke("NewDriver", kNewDriverDelay);
}

void FollowAI::NewDriver() {
  // Must be above 0 again, since TakeDamagePolice ignores hits while it is not.
  health = kNewDriverHealth;
  if (engine::Transform* officer = popoAnim.get()) officer->gameObject()->SetActive(true);
  const GameManager* hub = GameManager::Instance();
  if (const PlayerController* player = hub != nullptr ? hub->player.get() : nullptr) target = player->transform();
}

void FollowAI::PopoScream() {
  const AudioManager* audio = AudioManager::Instance();
  if (engine::AudioSource* voice = PopoAud.get(); voice != nullptr && audio != nullptr) {
    if (engine::AudioClipPtr clip = audio->GetRandomFromArray(audio->popoStopScreams)) voice->PlayOneShot(clip);
  }
  if (engine::Transform* officer = popoAnim.get()) {
    if (auto* clip = officer->gameObject()->GetComponent<engine::Animation>()) clip->Play();
  }
  // Schedules itself again after 7 to 19 s, even when no voice or clip was found.
  Invoke("PopoScream", static_cast<float>(engine::Random::Range(7, 20)));
}

void FollowAI::UpdatePoliceTarget() {
  // An empty police target is copied too, and FixedUpdate then leaves out Drive.
  if (const GameManager* hub = GameManager::Instance()) target = hub->policeTarget;
}

void FollowAI::UpdateLights() {
  engine::GameObject* lights = flashyLights.get();
  const GameManager* hub = GameManager::Instance();
  if (lights == nullptr || hub == nullptr) return;
  lights->SetActive(hub->DistanceFromPlayer(transform()->position()) <= kLightsDistance);
}

void FollowAI::CheckPoliceCarDistnce() {
  const GameManager* hub = GameManager::Instance();
  // Without a game manager the distance is infinite, so the car is removed.
  const float d = hub != nullptr ? hub->DistanceFromPlayer(transform()->position()) : engine::Mathf::Infinity;
  if (d > kPoliceCarKeepDistance) {
    if (AIManager* population = AIManager::Instance()) Forget(population->popoCars, this);
    engine::Destroy(gameObject());
  } else {
    Invoke("CheckPoliceCarDistnce", kPoliceCarRecheck);
  }
}

// Covers a car destroyed in whatever way; the removal in CheckPoliceCarDistnce may already have
// run. Both lists are cleaned because the kind of car is not checked here.
void FollowAI::OnDestroy() {
  // At a scene unload the population manager may already be gone.
  if (AIManager* population = AIManager::Instance()) {
    Forget(population->popoCars, this);
    const engine::Transform* self = transform();
    std::erase_if(population->aiCars, [self](const engine::Ref<engine::Transform>& r) { return !r || r.get() == self; });
  }
}

const engine::MethodTable& FollowAI::Methods() const {
  // The names must match the strings passed to Invoke and InvokeRepeating above.
  static const engine::MethodTable table = engine::MethodTable::Of<FollowAI>(
      "FollowAI", {{"PopoScream", &FollowAI::PopoScream},
                   {"UpdatePoliceTarget", &FollowAI::UpdatePoliceTarget},
                   {"UpdateLights", &FollowAI::UpdateLights},
                   {"NewDriver", &FollowAI::NewDriver},
                   {"CheckPoliceCarDistnce", &FollowAI::CheckPoliceCarDistnce}});
  return table;
}

}  // namespace game
