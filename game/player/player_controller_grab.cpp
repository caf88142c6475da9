// The character's grab and throw: the body in view hangs on a joint at the anchor in front
// of the camera, and letting it go keeps the velocity the anchor gave it.

#include <algorithm>
#include <string>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/physics/character_joint.h"
#include "game/core/game_manager.h"
#include "game/fx/audio_manager.h"
#include "game/player/player_controller.h"

namespace game {

namespace {

constexpr float kGrabSpring = 5000.0f;
constexpr float kGrabDamper = 1.0f;
constexpr float kGrabSlack = 0.01f;
/// A dropped body faster than this (m/s) was thrown.
constexpr float kThrowSpeed = 10.0f;
/// Seconds before the hub first looks at a dropped prop.
constexpr float kCleanUpDelay = 8.0f;

/// Props and people can be picked up; the rest of the world stays where it is.
bool Grabbable(const engine::GameObject& object) { return object.CompareTag("Phzx") || object.CompareTag("NPC"); }

template <class T>
T* FindOrAdd(engine::GameObject& object) {
  T* found = object.GetComponent<T>();
  return found != nullptr ? found : object.AddComponent<T>();
}

}  // namespace

void PlayerController::Grab() {
  Grabber* grabber = gb.get();
  engine::Rigidbody* anchor = grabBody.get();
  if (grabber == nullptr || anchor == nullptr) return;
  engine::GameObject* seen = grabber->GetObjectInView();
  if (seen == nullptr || !Grabbable(*seen)) return;

  engine::Rigidbody* body = FindOrAdd<engine::Rigidbody>(*seen);
  if (GameManager* hub = GameManager::Instance()) {
    auto& waiting = hub->grabRbs;
    const auto queued = std::find(waiting.begin(), waiting.end(), body);
    if (queued != waiting.end()) {
      // Picked up again before its clean-up: it stays a live body.
      waiting.erase(queued);
      hub->CancelInvoke("DestroyLastRigidBody");
    }
  }
  body->SetVelocity(engine::Vector3::zero());
  seen->transform()->SetPosition(anchor->transform()->position());

  if (seen->GetComponent<engine::CharacterJoint>() != nullptr) {
    // A ragdoll bone is held rigidly so that the rest of the ragdoll hangs from it.
    engine::FixedJoint* joint = FindOrAdd<engine::FixedJoint>(*seen);
    joint->SetConnectedBody(anchor);
    grabbedfixedJoint = joint;
    grabbedSpring = nullptr;
    engine::Log::Info(seen->name + " ragdoll");
  } else {
    engine::SpringJoint* spring = FindOrAdd<engine::SpringJoint>(*seen);
    spring->SetConnectedBody(anchor);
    spring->SetSpring(kGrabSpring);
    spring->SetDamper(kGrabDamper);
    spring->SetMaxDistance(kGrabSlack);
    spring->SetAutoConfigureConnectedAnchor(false);
    spring->SetConnectedAnchor(engine::Vector3::zero());
    grabbedSpring = spring;
    grabbedfixedJoint = nullptr;
  }
  grabbedRB = body;
  grabber->IsGrabbing = true;
  AudioManager::Play(&AudioManager::woosh);
}

void PlayerController::Drop() {
  engine::Rigidbody* body = grabbedRB.get();
  if (body == nullptr) {
    // A held body destroyed while held (its chunk unloaded) counts as dropped.
    if (Grabber* grabber = gb.get()) grabber->IsGrabbing = false;
    grabbedSpring = nullptr;
    grabbedfixedJoint = nullptr;
    return;
  }
  if (engine::SpringJoint* spring = grabbedSpring.get()) {
    engine::Destroy(spring);
  } else if (engine::FixedJoint* joint = grabbedfixedJoint.get()) {
    engine::Destroy(joint);
  }
  if (Grabber* grabber = gb.get()) grabber->IsGrabbing = false;
  if (!body->CompareTag("NPC")) {
    if (GameManager* hub = GameManager::Instance()) {
      hub->grabRbs.emplace_back(body);
      hub->Invoke("DestroyLastRigidBody", kCleanUpDelay);
    }
  }
  // The body keeps the velocity the anchor gave it: a quick turn throws it.
  if (body->velocity().magnitude() > kThrowSpeed) AudioManager::Play(&AudioManager::throwSound);
  grabbedRB = nullptr;
  grabbedSpring = nullptr;
  grabbedfixedJoint = nullptr;
}

}  // namespace game
