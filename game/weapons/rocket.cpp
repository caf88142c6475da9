#include "game/weapons/rocket.h"

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/net/network_view.h"
#include "engine/physics/physics.h"
#include "engine/physics/sphere_collider.h"
#include "game/core/game_manager.h"
#include "game/fx/audio_manager.h"
#include "game/multiplayer/mp_game_manager.h"

namespace game {

namespace {
constexpr float kLaunchSpeed = 15.0f;
constexpr float kCruiseSpeed = 40.0f;
constexpr float kAimRange = 200.0f;
constexpr float kTurnRate = 90.0f;
constexpr float kProximity = 5.0f;
}  // namespace

void Rocket::Awake() {
  rig = GetComponent<engine::Rigidbody>();
  const engine::NetworkView* view = GetComponent<engine::NetworkView>();
  if (view == nullptr || view->isMine()) return;
  // Another client's rocket: its owner flies it and says when it blows up.
  remote_ = true;
  if (engine::Rigidbody* body = rig.get()) engine::Destroy(body);
  if (auto* sphere = GetComponent<engine::SphereCollider>()) engine::Destroy(sphere);
  rig = nullptr;
  engine::Destroy(this);
}

void Rocket::FixedUpdate() {
  const engine::Transform* locked = target.get();
  engine::Rigidbody* body = rig.get();
  // A target that is gone leaves the rocket on its last course.
  if (remote_ || locked == nullptr || body == nullptr) return;
  const engine::Vector3 at = transform()->position();
  const engine::Vector3 d = (locked->position() + tarOffset - at).normalized();
  const engine::Vector3 forward = transform()->forward();
  body->SetAngularVelocity(-engine::Vector3::Cross(d, forward) * kTurnRate);
  body->SetVelocity(forward * speed);
  if (engine::Vector3::Distance(locked->position(), at) <= kProximity) Explode();
}

void Rocket::OnTriggerEnter(engine::Collider&) {
  if (!remote_) Explode();
}

void Rocket::Fire(float speedMul) {
  engine::Rigidbody* body = rig.get();
  const engine::Transform* spawn = rocketSpawn.get();
  if (body == nullptr || spawn == nullptr) {
    engine::Log::Warning("Rocket: " + gameObject()->name + " has no body or no spawn point");
    return;
  }
  // A rocket launched again drops the late calls of its last launch.
  CancelInvoke();
  reported_ = false;
  body->SetVelocity(engine::Vector3::zero());
  body->SetAngularVelocity(engine::Vector3::zero());
  transform()->SetPositionAndRotation(spawn->position(), spawn->rotation());
  const engine::Transform* locked = target.get();
  if (locked != nullptr) {
    body->SetConstraints(engine::kFreezeNone);
    if (locked->gameObject()->tag == "Tv") {
      tarOffset = engine::Vector3(0, 2, 0);
      engine::Log::Info("Rocket: locked on " + locked->gameObject()->name);
    }
  } else {
    body->SetConstraints(engine::kFreezeRotation);
  }
  // Fly to what the crosshair shows rather than parallel to the view.
  engine::RaycastHit hit;
  if (engine::Physics::Raycast(transform()->position(), transform()->forward(), hit, kAimRange,
                               engine::Physics::DefaultRaycastLayers, engine::QueryTriggerInteraction::Ignore)) {
    transform()->LookAt(hit.point);
  }
  body->SetVelocity(transform()->forward() * (kLaunchSpeed * speedMul));
  AudioManager::Play(&AudioManager::rocketLaunch);
  body->SetUseGravity(false);
  if (locked == nullptr) {
    // A short dip after launch, then a straight flight that falls once it has gone far.
    body->SetUseGravity(true);
    Invoke("SpeedUp", 0.3f);
    Invoke("ActivateGravity", 5.0f);
  }
}

void Rocket::SpeedUp() {
  if (engine::Rigidbody* body = rig.get()) {
    body->SetUseGravity(false);
    body->SetVelocity(transform()->forward() * kCruiseSpeed);
  }
}

void Rocket::ActivateGravity() {
  if (engine::Rigidbody* body = rig.get()) body->SetUseGravity(true);
}

void Rocket::Explode() {
  // In a match the owner's client reports the blast, which the match sends on.
  if (GameManager* hub = GameManager::Instance()) {
    hub->MakeExplosion(transform()->position(), kBlastRadius, kBlastForce, false);
  } else if (MPGameManager* match = MPGameManager::Instance(); match != nullptr && !remote_) {
    // Once: a second trigger before the removal lands must not blow it up again.
    if (reported_) return;
    reported_ = true;
    match->NetworkExplosion(transform()->position(), GetComponent<engine::NetworkView>() != nullptr ? gameObject() : nullptr);
    target = nullptr;
    return;
  }
  target = nullptr;
  CancelInvoke();
  // Hidden at once, so a second trigger or step in this frame cannot blow it up again.
  gameObject()->SetActive(false);
  if (DestroyOnCollision) engine::Destroy(gameObject());
}

const engine::MethodTable& Rocket::Methods() const {
  static const engine::MethodTable table = engine::MethodTable::Of<Rocket>(
      "Rocket", {{"SpeedUp", &Rocket::SpeedUp}, {"ActivateGravity", &Rocket::ActivateGravity}});
  return table;
}

}  // namespace game
