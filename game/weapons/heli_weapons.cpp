/*
 * Fires a helicopter's gun and rockets while the player has its controls. Update runs the reload
 * timers, checks the buttons, the rounds left and the reloads, and hands over to FireGun or
 * FireRocket. These cast a ray at the moment of the shot, play the mount's effects, take a round
 * and set the reload timer. If the ray hit something, a routine waits for a time proportional to
 * the distance and then applies damage, pushes or the blast. Awake has to find the parent
 * helicopter first, since without it nothing fires.
 */
#include "game/weapons/heli_weapons.h"

#include <string>

#include "engine/audio/audio_source.h"
#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/core/routine.h"
#include "engine/core/time.h"
#include "engine/core/transform.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics.h"
#include "engine/physics/rigidbody.h"
#include "engine/render/particle_system.h"
#include "game/city/man_ai.h"
#include "game/core/game_manager.h"
#include "game/ui/ui_manager.h"
#include "game/vehicles/heli_controller.h"

namespace game {

namespace {
constexpr float kGunRange = 1000.0f;
constexpr float kBulletPush = 300.0f;
constexpr float kRocketPush = 600.0f;
constexpr float kBlastRadius = 10.0f;
constexpr float kBlastForce = 1.0f;
constexpr float kBlastPush = 300.0f;
constexpr float kBlastLift = 3.0f;
constexpr size_t kGunMount = 0;
constexpr size_t kRightMount = 1;
constexpr size_t kLeftMount = 2;
}  // namespace

void HeliWeapons::Awake() {
  if (engine::Transform* parent = transform()->parent()) _heli = parent->gameObject();
}

bool HeliWeapons::Flown() const {
  const engine::GameObject* heli = _heli.get();
  const HeliController* controller = heli != nullptr ? heli->GetComponent<HeliController>() : nullptr;
  return controller != nullptr && controller->EnableControls;
}

engine::GameObject* HeliWeapons::Mount(size_t index) const {
  return index < WeaponsPivot.size() ? WeaponsPivot[index].get() : nullptr;
}

void HeliWeapons::Update() {
  const float dt = engine::Time::deltaTime();
  // The timers run down even while nobody flies, so a reload goes on after the player leaves the
  // controls.
  if (_curRocketReload > 0.0f) _curRocketReload -= dt;
  if (_curBulletReload > 0.0f) _curBulletReload -= dt;
  if (!Flown()) return;
  const UIManager* ui = UIManager::Instance();
  if (ui == nullptr) return;
  if (ui->shootBulletsH && Bullets >= 1 && _curBulletReload <= 0.0f) FireGun();
  if (ui->shootRockets && Rockets >= 1 && _curRocketReload <= 0.0f) FireRocket();
}

void HeliWeapons::ShotEffects(engine::GameObject& mount, float low, float high) {
  if (auto* sound = mount.GetComponent<engine::AudioSource>()) {
    sound->pitch = engine::Random::Range(low, high);
    sound->Play();
  }
  if (auto* flash = mount.GetComponent<engine::ParticleSystem>()) flash->Play(true);
}

void HeliWeapons::FireGun() {
  engine::GameObject* mount = Mount(kGunMount);
  if (mount == nullptr) return;
  const engine::Transform* muzzle = mount->transform();
  // Pushes follow the helicopter's nose while the ray below follows the muzzle, so tilting the
  // mount changes the aim but not the push.
  const engine::Vector3 along = _heli ? _heli->transform()->forward() : muzzle->forward();
  // People are damaged only in the city, through its hub's layers.
  if (const GameManager* hub = GameManager::Instance()) {
    engine::RaycastHit hit;
    if (engine::Physics::Raycast(muzzle->position(), muzzle->forward(), hit, kGunRange, hub->scareMask,
                                 engine::QueryTriggerInteraction::Ignore) &&
        hit.collider) {
      // At 0.012 s a metre a target 250 m away is hit after 3 s, and one at the full range of 1000
      // m after 12 s.
      const float delay = hit.distance * kBulletDelayPerMetre;
      StartCoroutine(BulletFlight(hit.collider, delay, along));
    }
  }
  ShotEffects(*mount, 0.8f, 1.2f);
  // A round is spent and the reload starts even when the ray hit nothing, but not when the mount
  // is missing.
  --Bullets;
  _curBulletReload = BulletReloadTime;
}

void HeliWeapons::FireRocket() {
  const size_t side = _rightRocketSide ? kRightMount : kLeftMount;
  engine::GameObject* mount = Mount(side);
  if (mount == nullptr) return;
  ShotEffects(*mount, 0.9f, 1.1f);
  _rightRocketSide = !_rightRocketSide;
  const engine::Transform* muzzle = mount->transform();
  const engine::Vector3 along = _heli ? _heli->transform()->forward() : muzzle->forward();
  engine::RaycastHit hit;
  if (engine::Physics::Raycast(muzzle->position(), muzzle->forward(), hit, engine::Physics::kInfinity,
                               engine::Physics::DefaultRaycastLayers, engine::QueryTriggerInteraction::Ignore) &&
      hit.collider) {
    // At 0.018 s a metre a rocket aimed at something 100 m away goes off after 1.8 s. A ray into
    // empty sky starts no routine, so there is no blast, yet the rocket is spent.
    StartCoroutine(RocketFlight(hit.point, hit.collider, hit.distance * kRocketDelayPerMetre, along));
  }
  --Rockets;
  _curRocketReload = RocketReloadTime;
}

engine::Routine HeliWeapons::BulletFlight(engine::Ref<engine::Collider> hit, float delay, engine::Vector3 along) {
  if (const engine::Collider* target = hit.get()) engine::Log::Info("HeliWeapons: bullet on " + target->gameObject()->tag);
  co_await engine::WaitForSeconds(delay);
  // What was hit may be gone by the time the round lands.
  engine::Collider* target = hit.get();
  // Things other than people take neither damage nor a push from the gun.
  if (target == nullptr || !target->CompareTag("PPL")) co_return;
  const engine::Vector3 push = along * kBulletPush;
  if (auto* person = target->GetComponent<ManAI>()) person->TakeDamage(kBulletDamage, push, false);
  // Damage may have swapped the person for a ragdoll: look the body up afresh.
  if (engine::Collider* still = hit.get()) {
    if (engine::Rigidbody* body = still->attachedRigidbody()) body->AddForce(push);
  }
}

engine::Routine HeliWeapons::RocketFlight(engine::Vector3 point, engine::Ref<engine::Collider> hit, float delay,
                                          engine::Vector3 along) {
  co_await engine::WaitForSeconds(delay);
  // The blast goes off where the rocket was aimed, whatever became of the thing hit.
  if (GameManager* hub = GameManager::Instance()) hub->MakeExplosion(point, kBlastRadius, kBlastForce, false);
  // A body hit directly gets this straight push and, if it is still within 10 m of the point, the
  // outward one below.
  if (engine::Collider* target = hit.get()) {
    if (engine::Rigidbody* body = target->attachedRigidbody()) body->AddForce(along * kRocketPush);
  }
  // The sphere lists colliders, so a body with several of them in range is pushed once for each.
  for (engine::Collider* near : engine::Physics::OverlapSphere(point, kBlastRadius)) {
    engine::Rigidbody* body = near != nullptr ? near->attachedRigidbody() : nullptr;
    if (body != nullptr) body->AddExplosionForce(kBlastPush, point, kBlastRadius, kBlastLift);
  }
}

}  // namespace game
