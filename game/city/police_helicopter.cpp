/*
 * Flies a helicopter by setting its transform directly, with health deciding each frame between
 * flying and falling. While flying, a distance-based speed carries it to a point near its target,
 * and the laser's enabled state doubles as the permission to fire. Timed calls handle shots,
 * obstacle checks and new patrol passes. Damage leads to Destruct, which picks a crash point that
 * the falling branch then steers to until the object is destroyed. Collisions run their own count
 * of explosions, separate from health. On destruction the population manager is asked to schedule
 * a replacement.
 */
#include "game/city/police_helicopter.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/core/time.h"
#include "engine/math/mathf.h"
#include "engine/math/quaternion.h"
#include "engine/physics/box_collider.h"
#include "engine/physics/collision.h"
#include "engine/physics/physics.h"
#include "engine/physics/rigidbody.h"
#include "game/city/ai_manager.h"
#include "game/core/game_manager.h"
#include "game/fx/audio_manager.h"
#include "game/fx/fx_manager.h"
#include "game/player/player_controller.h"
#include "game/ui/ui_manager.h"

namespace game {

namespace {

using engine::Mathf;
using engine::Quaternion;
using engine::Vector3;

// Replaces farSpeed on a patrolling helicopter.
constexpr float kIdleFarSpeed = 25.0f;
constexpr float kPassEvery = 60.0f;
constexpr float kPassRecheck = 5.0f;
constexpr float kPassFrom = 700.0f;
constexpr float kPassBeyond = 1000.0f;
constexpr float kNewPassDistance = 200.0f;
constexpr float kOnFootSlowDistance = 40.0f;
constexpr float kOnFootSpeed = 3.0f;
constexpr float kLaserRange = 70.0f;
constexpr float kHitRadius = 1.0f;
constexpr int kSniperDamage = 7;
constexpr float kObstacleRay = 50.0f;
constexpr float kDodgeFor = 3.0f;
constexpr float kRespawnAfter = 60.0f;
// With the default 300 health, 12 points of damage to the pilot bring the helicopter down.
constexpr int32_t kPilotDamageScale = 25;
constexpr float kMapScale = 1.285f;
constexpr float kIconSpin = 333.0f;

// Null without a manager or a player. The result is read-only; Shoot fetches its own pointer
// because it deals damage.
const PlayerController* Player() {
  const GameManager* hub = GameManager::Instance();
  return hub != nullptr ? hub->player.get() : nullptr;
}

// The integer range leaves out its upper end, so 0 to 4 give -1 and 5 to 9 give 1: even odds.
float RandomSign() { return engine::Random::Range(0, 10) < 5 ? -1.0f : 1.0f; }

}  // namespace

void PoliceHelicopter::Start() {
  GameManager* hub = GameManager::Instance();
  if (IsIdle) {
    engine::GameObject* aim = engine::GameObject::Create(gameObject()->name + "'s Target");
    ownTarget_ = aim->transform();
    myTarget = aim->transform();
    // The target object must exist by now, since SetTarget places both the helicopter and that
    // object.
    SetTarget();
    if (engine::LineRenderer* beam = laser.get()) beam->SetEnabled(false);
    farSpeed = kIdleFarSpeed;
    Invoke("ResetIdleHeli", kPassEvery);
  } else {
    if (hub != nullptr) myTarget = hub->policeTarget;
    if (IsChasingPlayer) Invoke("Shoot", static_cast<float>(engine::Random::Range(3, 6)));
  }
  UIManager* ui = UIManager::Instance();
  engine::GameObject* icon = uiWings.get();
  engine::RectTransform* map = ui != nullptr ? ui->miniMap.get() : nullptr;
  // Dropping the template first means that, with no map or no copy, LateUpdate and OnDestroy
  // cannot move or destroy the template itself.
  uiWings = nullptr;
  if (icon != nullptr && map != nullptr) {
    if (engine::GameObject* copy = engine::Instantiate(icon)) {
      copy->transform()->SetParent(map->transform(), false);
      copy->SetActive(true);
      uiWings = copy;
    }
  }
  InvokeRepeating("CheckObstacle", 1.0f, 1.0f);
  // Starts the sway at a phase that depends on how many helicopters are active, so they don't
  // swing in step: two give 1.32 radians.
  if (const AIManager* population = AIManager::Instance()) i = static_cast<float>(population->activeHelis.size()) * 0.66f;
  // Varies the sway per helicopter: the defaults of 2 and 5 become 2 to 3 sideways and 5 to 6
  // degrees of roll.
  xDist += engine::Random::Range(0.0f, xDist * 0.5f);
  zDist += engine::Random::Range(0.0f, zDist * 0.2f);
}

void PoliceHelicopter::LateUpdate() {
  const FxManager* fx = FxManager::Instance();
  // The freeze power halts flight, fall and rotors alike, but not the timed calls.
  if (fx != nullptr && fx->IsUsingFreezePow) return;
  const float dt = engine::Time::deltaTime();
  if (health <= 0) {
    Crash(dt);
  } else {
    ChasePlayer(dt);
  }
  const float r = (health >= 10 ? 1999.0f : 400.0f) * dt;
  if (engine::Transform* rotor = wings.get()) rotor->Rotate(Vector3(0.0f, r, 0.0f));
  if (engine::Transform* tail = tailWing.get()) tail->Rotate(Vector3(r, 0.0f, 0.0f));
  // The phase grows by 0.02 a frame by default, which moves this input by 1, so the light climbs
  // to 20 and back in 40 frames. While falling, the phase stands still and so does the brightness.
  if (engine::Light* light = spotLight.get()) light->intensity = Mathf::PingPong(i * 50.0f, 20.0f);
  if (engine::GameObject* icon = uiWings.get()) {
    const Vector3 at = transform()->position();
    // World x and z become map x and y: a helicopter at x 100, z 200 puts its icon at 128.5, 257.
    icon->transform()->SetLocalPosition(Vector3(at.x, at.z, 0.0f) * kMapScale);
    icon->transform()->Rotate(Vector3(0.0f, 0.0f, kIconSpin * dt));
  }
  // The dodge builds up in about a third of a second and fades over more than three, so the
  // helicopter swerves quickly and drifts back slowly. The last step may slightly overshoot either
  // end.
  if (dodge && dodgeTurnSpeed < 1.0f) {
    dodgeTurnSpeed += dt * 3.0f;
  } else if (!dodge && dodgeTurnSpeed > 0.0f) {
    dodgeTurnSpeed -= dt * 0.3f;
  }
}

void PoliceHelicopter::ChasePlayer(float dt) {
  const GameManager* hub = GameManager::Instance();
  const PlayerController* player = Player();
  engine::Transform* me = transform();
  // Distance is measured from the point heliHeight below the helicopter, so hovering right over
  // the player counts as near 0 and not as 30. Without a player it is infinite, which selects
  // farSpeed.
  const Vector3 below = me->position() - Vector3(0.0f, heliHeight, 0.0f);
  const float a = player != nullptr ? Vector3::Distance(below, player->transform()->position()) : Mathf::Infinity;
  // With the default bands, 15 m gives speed 6, 45 m gives 15 and 100 m gives farSpeed.
  speed = a < close.x ? close.y : (a < mid.x ? mid.y : farSpeed);
  const bool onFoot = hub != nullptr && !hub->InTheCar;
  if (onFoot && a < kOnFootSlowDistance) speed = kOnFootSpeed;
  // Speed changes by at most 3 per second, so slowing from 30 to 6 takes 8 seconds.
  currSpeed = Mathf::MoveTowards(currSpeed, speed, dt * 3.0f);

  const engine::Transform* aim = myTarget.get();
  bool haveGoal = false;
  Vector3 goal;
  if (IsChasingPlayer) {
    if (aim != nullptr) {
      // The lead is 41 m ahead of the target, plus up to about 500 m to the helicopter's right in
      // a full dodge. Only a small part is blended in each frame, ten times less when the player
      // is on foot.
      const Vector3 l = aim->forward() * 41.0f + me->right() * (500.0f * dodgeTurnSpeed);
      finalFwd = Vector3::Lerp(finalFwd, Vector3(l.x, 0.3f * l.y, l.z), dt * (onFoot ? 0.05f : 0.5f));
      goal = aim->position() + Vector3(0.0f, heliHeight, 0.0f) + finalFwd + aim->right() * xOffset;
      haveGoal = true;
    }
  } else if (const AIManager* population = AIManager::Instance(); population != nullptr && population->popoCarIdleTarget) {
    // A helicopter that isn't chasing heads straight for this shared point, with no height or side
    // offset; myTarget then only turns its nose.
    goal = population->popoCarIdleTarget->position();
    haveGoal = true;
  }
  if (haveGoal) me->SetPosition(Vector3::MoveTowards(me->position(), goal, dt * currSpeed));

  if (aim != nullptr) {
    const Vector3 v = aim->position() - me->position();
    // Cutting the vertical part to a fifth keeps the nose from dipping steeply: a target 40 m
    // ahead and 30 m below gives about 9 degrees of pitch instead of 37. A zero vector has no
    // direction, hence the check below.
    const Vector3 look(v.x, 0.2f * v.y, v.z);
    if (look.sqrMagnitude() > 0.0f) me->SetRotation(Quaternion::Lerp(me->rotation(), Quaternion::LookRotation(look), dt));
  }

  // The phase advances per frame and not per second; at 0.02 a full sway takes about 314 frames.
  // One sine value drives sideways shift, bobbing and roll together.
  s = std::sin(i);
  i += sinSpeed;
  if (engine::Transform* hull = heliRoot.get()) {
    hull->SetLocalPosition(Vector3::Lerp(hull->localPosition(), Vector3(s * xDist, s, 0.0f), dt * 3.0f));
    hull->SetLocalRotation(Quaternion::Lerp(hull->localRotation(), Quaternion::Euler(0.0f, 0.0f, s * zDist), dt * 3.0f));
  }

  if (IsChasingPlayer && !IsIdle) {
    engine::LineRenderer* beam = laser.get();
    if (a < kLaserRange) {
      if (beam != nullptr) beam->SetEnabled(true);
      AimAtPlayer(dt);
    } else if (beam != nullptr) {
      beam->SetEnabled(false);
    }
  }
}

void PoliceHelicopter::AimAtPlayer(float dt) {
  const engine::Transform* aim = myTarget.get();
  if (aim == nullptr) return;
  // The aim point trails the target by easing toward it, which lets a moving player stay ahead of
  // the shot.
  shootPos = Vector3::Lerp(shootPos, aim->position() + transform()->forward() * 0.5f, dt * 4.0f);
  if (engine::Transform* sniper = SniperArm.get()) sniper->LookAt(shootPos);
  if (engine::LineRenderer* beam = laser.get()) {
    const Vector3 from = beam->transform()->position();
    beam->SetPositionCount(2);
    beam->SetPosition(0, from);
    // Ends the beam as far beyond the aim point as the aim point is from the laser, so it doesn't
    // stop short in mid-air.
    beam->SetPosition(1, shootPos + (shootPos - from));
  }
}

void PoliceHelicopter::Shoot() {
  const engine::LineRenderer* beam = laser.get();
  // ChasePlayer lights the laser only in range, so an unlit beam means no shot this time.
  if (beam != nullptr && beam->enabled()) {
    if (AudioManager* audio = AudioManager::Instance()) audio->PlayGlobalAudio(audio->shoot);
    if (FxManager* fx = FxManager::Instance()) fx->PlayHit(shootPos);
    const GameManager* hub = GameManager::Instance();
    PlayerController* player = hub != nullptr ? hub->player.get() : nullptr;
    // The hit depends only on how near the lagging aim point is to the player; no ray is cast.
    if (player != nullptr && Vector3::Distance(shootPos, player->transform()->position()) <= kHitRadius) {
      player->TakeDamage(kSniperDamage);
    }
  }
  // Rescheduled even when no shot was fired, so the chain lasts until Shoot is cancelled.
  Invoke("Shoot", static_cast<float>(engine::Random::Range(4, 8)));
}

void PoliceHelicopter::CheckObstacle() {
  engine::Transform* me = transform();
  engine::RaycastHit hit;
  if (!engine::Physics::Raycast(me->position() + Vector3(-1.0f, 0.0f, 8.0f), me->forward(), hit, kObstacleRay)) return;
  // Its own parts are no obstacle.
  if (hit.collider && hit.collider->transform()->IsChildOf(me)) return;
  if (IsChasingPlayer) {
    dodge = true;
    Invoke("DisableDodge", kDodgeFor);
  } else if (engine::Transform* patrol = ownTarget_.get(); patrol != nullptr && myTarget.get() == patrol) {
    // Moves the patrol's goal 1000 m to the right, which bends its course around the obstacle.
    patrol->SetPosition(patrol->position() + me->right() * kPassBeyond);
  }
}

void PoliceHelicopter::DisableDodge() { dodge = false; }

void PoliceHelicopter::ResetCrashSwitch() { canCrash = true; }

void PoliceHelicopter::SetTarget() {
  const PlayerController* player = Player();
  if (player == nullptr) return;
  engine::Transform* me = transform();
  const Vector3 home = player->transform()->position();
  // The direction is taken from a full sphere but its height is discarded, so the start lies at
  // most 700 m away horizontally. The altitude is drawn separately, 35 to 59.
  const Vector3 p = home + engine::Random::onUnitSphere() * kPassFrom;
  me->SetPosition(Vector3(p.x, static_cast<float>(engine::Random::Range(35, 60)), p.z));
  const float b = static_cast<float>(engine::Random::Range(-200, 200));
  // Aims past the player, through a point up to 200 m to the side, and goes on 1000 m beyond.
  // Starting 700 m west with no side shift, the goal lies nearly 1000 m east.
  const Vector3 q = home + ((home + Vector3(b, 0.0f, 0.0f)) - me->position()).normalized() * kPassBeyond;
  if (engine::Transform* aim = ownTarget_.get()) aim->SetPosition(Vector3(q.x, 0.0f, q.z));
  Invoke("ResetIdleHeli", kPassEvery);
}

void PoliceHelicopter::ResetIdleHeli() {
  const GameManager* hub = GameManager::Instance();
  // SetTarget moves the helicopter at once, so a new pass waits until it is far from the player;
  // otherwise the test repeats every 5 seconds.
  if (hub != nullptr && hub->DistanceFromPlayer(transform()->position()) > kNewPassDistance) {
    SetTarget();
  } else {
    Invoke("ResetIdleHeli", kPassRecheck);
  }
}

void PoliceHelicopter::UpdateTarget() {
  if (const GameManager* hub = GameManager::Instance()) myTarget = hub->policeTarget;
}

void PoliceHelicopter::StopChasingPlayer() {
  IsChasingPlayer = false;
  CancelInvoke("Shoot");
  // Once the chase flag is off, ChasePlayer no longer touches the beam, so it has to be switched
  // off here.
  if (engine::LineRenderer* beam = laser.get()) beam->SetEnabled(false);
}

void PoliceHelicopter::TakeDamage(int32_t damage) {
  // A helicopter already falling takes no more damage, so Destruct isn't repeated from here.
  if (health <= 0) return;
  health -= damage;
  if (health <= 0) Destruct(true);
}

void PoliceHelicopter::TakeDamageToPilot(int32_t damage) {
  if (health <= 0) return;
  // The 64-bit product avoids overflow for huge damage values. From 300 health, 10 damage leaves
  // 50; the clamp keeps the result between 0 and the current health.
  const int64_t left = static_cast<int64_t>(health) - static_cast<int64_t>(damage) * kPilotDamageScale;
  health = static_cast<int32_t>(std::clamp<int64_t>(left, 0, health));
  if (health > 0) return;
  Destruct(false);
  Vector3 at = transform()->position();
  if (engine::GameObject* flyer = pilot.get()) {
    at = flyer->transform()->position();
    flyer->SetActive(false);
  }
  if (!pilotRagdoll.empty()) engine::Instantiate(pilotRagdoll, at, transform()->rotation());
  // Collisions are ignored for one second after the pilot is shot, so the helicopter starts to
  // fall before it can explode.
  canCrash = false;
  health = 0;
  Invoke("ResetCrashSwitch", 1.0f);
}

void PoliceHelicopter::Destruct(bool explosion) {
  // Zero health makes LateUpdate switch from ChasePlayer to Crash, even when the caller left a
  // negative value.
  health = 0;
  engine::Transform* me = transform();
  const Vector3 at = me->position();
  GameManager* hub = GameManager::Instance();
  if (explosion && hub != nullptr) hub->MakeExplosion(at, 0.0f, 5.0f, false);
  crashPoint = at + me->forward() * 30.0f + me->right() * static_cast<float>(engine::Random::Range(-50, 50));
  // The fall's end lies below zero height, 30 m ahead and up to 50 m to either side.
  crashPoint.y = -30.0f;
  crashTorque = engine::Random::Range(10.0f, 15.0f) * RandomSign();
  const float ax = engine::Random::Range(0.2f, 0.5f) * RandomSign();
  const float bz = engine::Random::Range(0.2f, 0.5f) * RandomSign();
  driftSpeed = Vector3(ax, 0.0f, bz);
  xDist = 0.0f;
  if (engine::LineRenderer* beam = laser.get()) beam->SetEnabled(false);
  CancelInvoke("Shoot");
  // The flag is shared with OnCollisionEnter: the wanted level rises by 2 at most once, and not at
  // all if the helicopter has already had a counted collision.
  if (!justCollided) {
    if (hub != nullptr) hub->WantedLevelUp(2);
    justCollided = true;
  }
}

void PoliceHelicopter::Crash(float dt) {
  engine::Transform* me = transform();
  Vector3 at = me->position();
  at.y = Mathf::MoveTowards(at.y, crashPoint.y, dt * crashspeed);
  // Horizontal travel runs at twice the falling speed, at first 66 against 33 m per second, and
  // both grow with crashspeed.
  const Vector3 flat = Vector3::MoveTowards(Vector3(at.x, 0.0f, at.z), Vector3(crashPoint.x, 0.0f, crashPoint.z),
                                            dt * crashspeed * 2.0f);
  at.x = flat.x;
  at.z = flat.z;
  me->SetPosition(at);
  me->Rotate(Vector3::up() * (crashTorque * dt * crashspeed * 1.6f));
  if (engine::Transform* hull = heliRoot.get()) {
    hull->SetLocalPosition(Vector3::Lerp(hull->localPosition(), Vector3::zero(), dt * 6.0f));
  }
  // The drift has no vertical part, so crashPoint.y stays fixed and the exact comparison below is
  // met: MoveTowards lands on its goal without overshooting.
  crashPoint += driftSpeed;
  crashspeed += 2.0f * dt;
  if (at.y == crashPoint.y) engine::Destroy(gameObject());
}

void PoliceHelicopter::BreakOff(engine::Transform* part, float torque) {
  if (part == nullptr) return;
  // Detaching with the world position kept leaves the part where it was and lets it outlive the
  // helicopter.
  part->SetParent(nullptr, true);
  engine::GameObject* loose = part->gameObject();
  loose->tag = "Car";
  if (loose->GetComponent<engine::BoxCollider>() == nullptr) loose->AddComponent<engine::BoxCollider>();
  auto* body = loose->GetComponent<engine::Rigidbody>();
  if (body == nullptr) body = loose->AddComponent<engine::Rigidbody>();
  body->AddTorque(part->up() * torque, engine::ForceMode::Impulse);
}

void PoliceHelicopter::OnCollisionEnter(const engine::Collision&) {
  // By default three collisions count: the first sheds the rotor, the second only explodes, the
  // third breaks off the hull and removes the helicopter. None of them changes health.
  if (!canCrash || expl >= numExpls) return;
  justCollided = true;
  if (GameManager* hub = GameManager::Instance()) hub->MakeExplosion(transform()->position(), 15.0f, 2.0f, false);
  if (expl == 0) {
    // The main rotor breaks off and flies away spinning.
    BreakOff(wings.get(), 800.0f);
    // Cleared so that LateUpdate stops turning the loose rotor, which now moves by physics.
    wings = nullptr;
  } else if (expl == 2) {
    engine::Transform* hull = heliRoot.get();
    BreakOff(hull != nullptr && hull->childCount() > 0 ? hull->GetChild(0) : nullptr, 50.0f);
    engine::Destroy(gameObject());
  }
  ++expl;
}

void PoliceHelicopter::OnDestroy() {
  // The icon hangs under the minimap and the patrol target is a separate object, so neither would
  // go away with the helicopter.
  if (engine::GameObject* icon = uiWings.get()) engine::Destroy(icon);
  if (engine::Transform* aim = ownTarget_.get()) engine::Destroy(aim->gameObject());
  // At a scene unload the population manager may be gone before the helicopter.
  AIManager* population = AIManager::Instance();
  if (population == nullptr) return;
  if (IsIdle) {
    // The delay runs on the population manager because this component's own timers end with it.
    population->Invoke("SpawnIdleHeli", kRespawnAfter);
  } else {
    engine::Transform* self = transform();
    // Removes this helicopter and also entries whose object is already gone; the list's size sets
    // the starting phase of later ones.
    std::erase_if(population->activeHelis, [self](const engine::Ref<engine::Transform>& r) { return !r || r.get() == self; });
    population->Invoke("SpawnOneHeli", kRespawnAfter);
  }
}

const engine::MethodTable& PoliceHelicopter::Methods() const {
  static const engine::MethodTable table = engine::MethodTable::Of<PoliceHelicopter>(
      "PoliceHelicopter", {{"Shoot", &PoliceHelicopter::Shoot},
                           {"ResetIdleHeli", &PoliceHelicopter::ResetIdleHeli},
                           {"CheckObstacle", &PoliceHelicopter::CheckObstacle},
                           {"DisableDodge", &PoliceHelicopter::DisableDodge},
                           {"ResetCrashSwitch", &PoliceHelicopter::ResetCrashSwitch},
                           {"StopChasingPlayer", &PoliceHelicopter::StopChasingPlayer}});
  return table;
}

}  // namespace game
