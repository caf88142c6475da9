/*
 * Registers a scene object as the source of the vehicle settings and keeps its up direction
 * opposed to gravity. Awake publishes the object, and from then on the static accessors read its
 * fields. Whenever Instance() gives null they return fallbacks instead, so their callers need no
 * null check of their own.
 */
#include "game/vehicles/global_control.h"

#include "engine/core/engine.h"
#include "engine/physics/physics.h"

namespace game {

namespace {
constexpr const char* kIgnoreWheelCastName = "Ignore Wheel Cast";
// Without scene settings the probes see what rays see by default.
constexpr int kDefaultMask = engine::Physics::DefaultRaycastLayers;
}  // namespace

GlobalControl* GlobalControl::Instance() { return engine::Singleton<GlobalControl>::Get(); }

void GlobalControl::Awake() {
  engine::Singleton<GlobalControl>::Set(this);
  ignoreWheelCastLayer = engine::LayerMask::NameToLayer(kIgnoreWheelCastName);
  // Set here as well as in FixedUpdate, so readers ahead of the first physics step already get the
  // real direction.
  worldUpDir = UpFromGravity(engine::Physics::gravity());
}

void GlobalControl::OnDestroy() { engine::Singleton<GlobalControl>::ClearIf(this); }

void GlobalControl::FixedUpdate() { worldUpDir = UpFromGravity(engine::Physics::gravity()); }

engine::Vector3 GlobalControl::UpFromGravity(const engine::Vector3& gravity) {
  // A zero vector has no direction to normalise, hence the fixed up. Gravity (0, -9.81, 0) gives
  // (0, 1, 0).
  return gravity.sqrMagnitude() == 0.0f ? engine::Vector3::up() : -gravity.normalized();
}

int GlobalControl::WheelCastMask() {
  const GlobalControl* g = Instance();
  return g != nullptr ? g->wheelCastMask : kDefaultMask;
}

int GlobalControl::GroundMask() {
  const GlobalControl* g = Instance();
  return g != nullptr ? g->groundMask : kDefaultMask;
}

int GlobalControl::DamageMask() {
  const GlobalControl* g = Instance();
  return g != nullptr ? g->damageMask : kDefaultMask;
}

int GlobalControl::IgnoreWheelCastLayer() {
  const GlobalControl* g = Instance();
  // Without an instance there is no cached layer, so the name is looked up on each call.
  return g != nullptr ? g->ignoreWheelCastLayer : engine::LayerMask::NameToLayer(kIgnoreWheelCastName);
}

int GlobalControl::TireMarkLength() {
  const GlobalControl* g = Instance();
  return g != nullptr ? g->tireMarkLength : 100;
}

float GlobalControl::TireMarkGap() {
  const GlobalControl* g = Instance();
  return g != nullptr ? g->tireMarkGap : 0.1f;
}

float GlobalControl::TireMarkHeight() {
  const GlobalControl* g = Instance();
  return g != nullptr ? g->tireMarkHeight : 0.02f;
}

float GlobalControl::TireFadeTime() {
  const GlobalControl* g = Instance();
  return g != nullptr ? g->tireFadeTime : -1.0f;
}

engine::Vector3 GlobalControl::WorldUpDir() {
  const GlobalControl* g = Instance();
  return g != nullptr ? g->worldUpDir : UpFromGravity(engine::Physics::gravity());
}

}  // namespace game
