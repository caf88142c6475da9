/*
 * Launches a supplied shot from a mount and schedules follow-up work on the owner by method name.
 * FireFromMount and RepeatShot do not call each other, so a caller that wants continuous fire uses
 * both.
 */
#include "game/vehicles/mount_fire.h"

#include <cmath>
#include <string>

#include "engine/core/log.h"
#include "engine/math/vector3.h"
#include "engine/physics/rigidbody.h"
#include "game/fx/audio_manager.h"

namespace game {

void FireFromMount(engine::Component& owner, engine::Transform& mount, int side, engine::GameObject* shot,
                   bool bullets, float speed, float rateOfFire) {
  if (shot == nullptr) return;
  // Placed before it is activated, so the shot does not wake at its previous position.
  shot->transform()->SetPositionAndRotation(mount.position(), mount.rotation());
  shot->SetActive(true);
  if (auto* body = shot->GetComponent<engine::Rigidbody>()) {
    // Clears any spin a reused body still carries.
    body->SetAngularVelocity(engine::Vector3::zero());
    body->SetVelocity(mount.forward() * speed);
  }
  if (bullets) {
    AudioManager::Play(&AudioManager::heliBullet);
    return;
  }
  AudioManager::Play(&AudioManager::missileLaunch);
  // The rocket on the mount is the one that left; another is hung on after a shot's time.
  mount.gameObject()->SetActive(false);
  // Any side other than 1 brings back the right missile.
  owner.Invoke(side == 1 ? "EnableLeftMissile" : "EnableRightMissile", rateOfFire);
}

void RepeatShot(engine::Component& owner, float rateOfFire, std::string_view who) {
  // NaN fails the first test and infinity the second.
  if (rateOfFire > 0.0f && std::isfinite(rateOfFire)) {
    owner.Invoke("ShootRocket", rateOfFire);
  } else {
    engine::Log::Warning(std::string(who) + ": rate of fire " + std::to_string(rateOfFire) + " does not repeat");
  }
}

}  // namespace game
