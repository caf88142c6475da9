#include "game/weapons/rocket.h"

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/physics/physics.h"
#include "game/core/game_manager.h"
#include "game/fx/audio_manager.h"

namespace game {

namespace {
constexpr float kLaunchSpeed = 15.0f;
constexpr float kCruiseSpeed = 40.0f;
constexpr float kAimRange = 200.0f;
}  // namespace

void Rocket::Awake() { rig = GetComponent<engine::Rigidbody>(); }

void Rocket::OnTriggerEnter(engine::Collider&) { Explode(); }

void Rocket::Fire(float speedMul) {
  engine::Rigidbody* body = rig.get();
  const engine::Transform* spawn = rocketSpawn.get();
  if (body == nullptr || spawn == nullptr) {
    engine::Log::Warning("Rocket: " + gameObject()->name + " has no body or no spawn point");
    return;
  }
  CancelInvoke();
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
  if (GameManager* hub = GameManager::Instance()) {
    hub->MakeExplosion(transform()->position(), kBlastRadius, kBlastForce, false);
  }
  CancelInvoke();
  if (DestroyOnCollision) {
    engine::Destroy(gameObject());
  } else {
    gameObject()->SetActive(false);
  }
}

const engine::MethodTable& Rocket::Methods() const {
  static const engine::MethodTable table = engine::MethodTable::Of<Rocket>(
      "Rocket", {{"SpeedUp", &Rocket::SpeedUp}, {"ActivateGravity", &Rocket::ActivateGravity}});
  return table;
}

}  // namespace game
