/*
 * Plays a gun model's flash and shot sound, and throws a loose gun when the model is hidden. Awake
 * turns the template reference into one detached, inactive copy. Hiding the model poses and throws
 * that copy, and showing the model again puts it away, so the same object serves repeated drops.
 */
#include "game/multiplayer/avatar_weapon_fx.h"

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/random.h"
#include "engine/physics/rigidbody.h"
#include "game/multiplayer/photon_manager.h"

namespace game {

void AvatarWeaponFx::Awake() {
  if (engine::GameObject* original = gunToDrop.get()) {
    engine::GameObject* copy = engine::Instantiate(original);
    if (copy != nullptr) {
      // Detached from the avatar's hierarchy, so hiding the model does not hide the thrown gun
      // with it.
      copy->transform()->SetParent(nullptr, true);
      copy->SetActive(false);
    }
    // From here on the field names the copy, which is what OnDestroy destroys; the template stays
    // untouched.
    gunToDrop = engine::Ref<engine::GameObject>(copy);
  }
  if (engine::AudioSource* source = aud.get()) {
    if (const PhotonManager* network = PhotonManager::Instance()) source->maxDistance *= network->GetGunDistanceX();
  }
}

void AvatarWeaponFx::OnEnable() {
  if (engine::GameObject* copy = gunToDrop.get()) copy->SetActive(false);
}

void AvatarWeaponFx::OnDisable() {
  engine::GameObject* copy = gunToDrop.get();
  // Only the model itself going: a body or a scene that goes takes its gun along.
  if (copy == nullptr || gameObject()->activeSelf()) return;
  // The copy takes the model's pose while still inactive, so it first appears where the gun was
  // held.
  copy->transform()->SetPositionAndRotation(transform()->position(), transform()->rotation());
  copy->SetActive(true);
  if (auto* body = copy->GetComponent<engine::Rigidbody>()) {
    const engine::Transform* root = transform()->root();
    body->SetVelocity(root->forward() * static_cast<float>(engine::Random::Range(1, 3)) +
                      engine::Vector3::up() * static_cast<float>(engine::Random::Range(5, 8)));
    body->SetAngularVelocity(transform()->right() * 100.0f);
  }
}

void AvatarWeaponFx::OnDestroy() {
  if (engine::GameObject* copy = gunToDrop.get()) engine::Destroy(copy);
}

void AvatarWeaponFx::ShowEffects(bool playSound) {
  if (engine::ParticleSystem* flash = muzzle.get()) flash->Play();
  if (engine::AudioSource* source = aud.get(); playSound && source != nullptr) source->Play();
}

}  // namespace game
