/*
 * Runs a pooled projectile through one flight per activation. Enabling it schedules the collider
 * to come on, each physics step pushes the body sideways, and a collision requests an explosion
 * and switches the object off, which disarms it for the next use.
 */
#include "game/weapons/explode_on_collision.h"

#include <cmath>

#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "game/core/game_manager.h"

namespace game {

namespace {
constexpr float kPhaseStep = 0.1f;
constexpr float kWobble = 0.5f;
}  // namespace

void ExplodeOnCollision::Awake() {
  // Taken before the pool first switches it off, so that switch reaches the collider.
  collider = GetComponent<engine::Collider>();
  rb = GetComponent<engine::Rigidbody>();
}

void ExplodeOnCollision::OnEnable() { Invoke("EnableColl", kArmDelay); }

void ExplodeOnCollision::OnDisable() {
  // Without this, a timer left from a short flight could arm the next one early.
  CancelInvoke("EnableColl");
  if (engine::Collider* own = collider.get()) own->SetEnabled(false);
}

void ExplodeOnCollision::EnableColl() {
  if (!gameObject()->activeInHierarchy()) return;
  if (engine::Collider* own = collider.get()) own->SetEnabled(true);
}

void ExplodeOnCollision::FixedUpdate() {
  engine::Rigidbody* body = rb.get();
  if (body == nullptr) return;
  t += kPhaseStep;
  // Both axes get the same value, so the push swings along one local diagonal: at t = 0.1 each is
  // about 0.05.
  x = y = kWobble * std::sin(t);
  body->AddRelativeForce(engine::Vector3(x, y, 0.0f), engine::ForceMode::Impulse);
}

void ExplodeOnCollision::OnCollisionEnter(const engine::Collision&) {
  // Contacts reported after the switch-off below are ignored, so one flight makes one explosion.
  if (!gameObject()->activeInHierarchy()) return;
  if (GameManager* hub = GameManager::Instance()) {
    hub->MakeExplosion(transform()->position(), missile ? kMissileRadius : kBulletRadius,
                       missile ? kMissileForce : kBulletForce, false);
  }
  gameObject()->SetActive(false);
}

const engine::MethodTable& ExplodeOnCollision::Methods() const {
  static const engine::MethodTable table = engine::MethodTable::Of<ExplodeOnCollision>(
      "ExplodeOnCollision", {{"EnableColl", &ExplodeOnCollision::EnableColl}});
  return table;
}

}  // namespace game
