/*
 * Runs the ragdoll that takes the character's place during a fall. Awake records the pose of every
 * body, OnEnable sets up the camera, the hand copy and the stand-up timer, FixedUpdate moves the
 * camera and drags the hidden character along, and OnDisable undoes this and restores the pose.
 * The lists bodies, postions and rots are parallel, so one index must mean the same body in all
 * three.
 */
#include "game/player/player_ragdoll.h"

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/core/time.h"
#include "game/core/game_manager.h"
#include "game/ui/ui_manager.h"

namespace game {

namespace {

constexpr float kShockPeriod = 0.1f;
// Where the camera starts and where it follows: behind the body and a metre up.
constexpr float kShowDistance = 3.0f;
constexpr float kFollowDistance = 4.0f;
const engine::Vector3 kCameraLift{0.0f, 1.0f, 0.0f};
// Rates per second: multiplied by the step time they give the share of the remaining way covered
// in one step. At a step of 0.02 s the camera closes 5 * 0.02 = 0.1 of the gap.
constexpr float kFollowRate = 5.0f;
constexpr float kTurnRate = 7.0f;

// A whole number from -5 to 4 per axis.
float ShockAxis() { return static_cast<float>(engine::Random::Range(-5, 5)); }

void Show(const engine::Ref<engine::GameObject>& object, bool shown) {
  if (engine::GameObject* o = object.get()) o->SetActive(shown);
}

}  // namespace

void PlayerRagdoll::Awake() {
  bodies.clear();
  postions.clear();
  rots.clear();
  for (engine::Rigidbody* body : gameObject()->GetComponentsInChildren<engine::Rigidbody>(true)) {
    bodies.emplace_back(body);
    postions.push_back(body->transform()->localPosition());
    rots.push_back(body->transform()->localRotation());
  }
}

// Null when nothing was collected and also when the first body has since been destroyed, so
// callers test it each time.
engine::Rigidbody* PlayerRagdoll::RootBody() const { return bodies.empty() ? nullptr : bodies.front().get(); }

void PlayerRagdoll::OnEnable() {
  if (engine::Transform* camera = cam.get()) {
    camera->gameObject()->SetActive(true);
    if (const engine::Rigidbody* root = RootBody()) {
      // Only the position is set. The camera keeps its rotation and backs off along its own view
      // direction.
      camera->SetPosition(root->transform()->position() - camera->forward() * kShowDistance + kCameraLift);
    }
  }
  const UIManager* ui = UIManager::Instance();
  const GameManager* hub = GameManager::Instance();
  // Cleared first, so that a missing shooter or an id outside the list leaves nothing to show now
  // or hide later.
  shownCopy_ = nullptr;
  if (ui != nullptr && ui->selfieUi && ui->selfieUi->activeSelf()) {
    shownCopy_ = HandyCam;
  } else if (const Shooter* shooter = hub != nullptr ? hub->shooter.get() : nullptr) {
    // A gun without a hand copy shows nothing.
    const int32_t id = shooter->currGunId;
    if (id >= 0 && static_cast<size_t>(id) < weapons.size()) shownCopy_ = weapons[static_cast<size_t>(id)];
  }
  Show(shownCopy_, true);
  const PlayerController* character = hub != nullptr ? hub->player.get() : nullptr;
  // A character with no health gets no timer and stays down as far as this class is concerned.
  if (character != nullptr && character->health > 0) Invoke("ForceStand", kForceStandDelay);
}

void PlayerRagdoll::OnDisable() {
  Show(cam.get() != nullptr ? cam->gameObject() : nullptr, false);
  // A timer left running could call StandUp after the ragdoll is already hidden, or too early in
  // the next fall.
  CancelInvoke("ForceStand");
  Show(shownCopy_, false);
  Show(HandyCam, false);
  shownCopy_ = nullptr;
  ResetRagdoll();
}

void PlayerRagdoll::FixedUpdate() {
  const engine::Rigidbody* root = RootBody();
  if (root == nullptr) return;
  const engine::Vector3 body = root->transform()->position();
  const float dt = engine::Time::deltaTime();
  GameManager* hub = GameManager::Instance();
  PlayerController* character = hub != nullptr ? hub->player.get() : nullptr;
  if (engine::Transform* camera = cam.get()) {
    const engine::Vector3 goal = body - camera->forward() * kFollowDistance + kCameraLift;
    camera->SetPosition(engine::Vector3::Lerp(camera->position(), goal, kFollowRate * dt));
    if (character != nullptr) {
      // The character is moved only at the end of the step, so the camera turns toward where the
      // previous step left it.
      const engine::Vector3 look = character->transform()->position() - camera->position();
      // A vector of almost no length has no direction to look along; the limit is a distance of
      // 0.001.
      if (look.sqrMagnitude() > 1e-6f) {
        camera->SetRotation(
            engine::Quaternion::Slerp(camera->rotation(), engine::Quaternion::LookRotation(look), kTurnRate * dt));
      }
    }
  }
  // Distances, police and the stand-up place follow the body.
  if (character != nullptr) character->transform()->SetPosition(body);
}

void PlayerRagdoll::GetShocks() {
  if (engine::Rigidbody* root = RootBody()) {
    // With shockForce at 10, each axis gets an impulse from -50 to 40.
    const engine::Vector3 jolt(ShockAxis(), ShockAxis(), ShockAxis());
    root->AddForce(jolt * shockForce, engine::ForceMode::Impulse);
  }
  Invoke("GetShocks", kShockPeriod);
}

void PlayerRagdoll::ForceStand() {
  if (GameManager* hub = GameManager::Instance()) hub->StandUp();
  engine::Log::Info("forced stand");
}

void PlayerRagdoll::ResetRagdoll() {
  for (size_t i = 0; i < bodies.size(); ++i) {
    engine::Rigidbody* body = bodies[i].get();
    // A destroyed body is skipped but still uses up its index, so the bodies after it get their
    // own poses.
    if (body == nullptr) continue;
    body->SetVelocity(engine::Vector3::zero());
    body->SetAngularVelocity(engine::Vector3::zero());
    if (i < postions.size()) body->transform()->SetLocalPosition(postions[i]);
    if (i < rots.size()) body->transform()->SetLocalRotation(rots[i]);
  }
}

const engine::MethodTable& PlayerRagdoll::Methods() const {
  // These strings must match the names given to Invoke and CancelInvoke.
  static const engine::MethodTable table = engine::MethodTable::Of<PlayerRagdoll>(
      "PlayerRagdoll", {{"GetShocks", &PlayerRagdoll::GetShocks}, {"ForceStand", &PlayerRagdoll::ForceStand}});
  return table;
}

}  // namespace game
