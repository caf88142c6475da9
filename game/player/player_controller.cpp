#include "game/player/player_controller.h"

#include <string>

#include "engine/core/log.h"
#include "game/player/look.h"
#include "game/ui/ui_manager.h"
#include "game/weapons/shooter.h"

namespace game {

namespace {

// The electric-shock effect: the fourth child of the ragdoll's watched body.
engine::GameObject* ShockEffect(const engine::Transform* ragdoll) {
  if (ragdoll == nullptr || ragdoll->childCount() < 2) return nullptr;
  const engine::Transform* body = ragdoll->GetChild(1);
  if (body == nullptr || body->childCount() < 4) return nullptr;
  engine::Transform* effect = body->GetChild(3);
  return effect != nullptr ? effect->gameObject() : nullptr;
}

}  // namespace

void PlayerController::Awake() {
  anim = GetComponent<engine::Animator>();
  look_ = GetComponentInChildren<Look>(true);
  if (Look* view = look_.get()) {
    fpsCam = view->GetComponent<engine::Camera>();
    myShooter = view->GetComponent<Shooter>();
    gb = view->GetComponent<Grabber>();
  }
}

void PlayerController::SetSkin(const std::shared_ptr<engine::Texture>& skin, int unlocked, int locked) {
  if (playerMat) playerMat->SetMainTexture(skin);
  Shooter* shooter = myShooter.get();
  if (shooter == nullptr) return;
  if (Weapon* gun = shooter->Gun(unlocked)) gun->IsLocked = false;
  if (Weapon* gun = shooter->Gun(locked)) gun->IsLocked = true;
}

void PlayerController::BecomeJack() { SetSkin(jackTex, kJackGun, kMikeGun); }

void PlayerController::BecomeMike() { SetSkin(mikeTex, kMikeGun, kJackGun); }

void PlayerController::ResetFov() {
  if (engine::Transform* rig = armRig.get()) {
    rig->SetLocalPosition(engine::Vector3::zero());
    rig->SetLocalRotation(engine::Quaternion::identity());
  }
  if (engine::Camera* camera = fpsCam.get()) camera->fieldOfView = 60.0f;
  IsAiming = false;
  if (engine::Animator* animator = anim.get()) animator->SetBool("Aim", false);
  if (Look* view = look_.get()) {
    view->ResetSensitivity();
    view->gyroSensitivity = 0.8f;
  }
  if (UIManager* ui = UIManager::Instance()) {
    if (engine::GameObject* dot = ui->ch_dot.get()) dot->SetActive(true);
    if (engine::GameObject* zoom = ui->ch_zoom.get()) zoom->SetActive(false);
  }
}

void PlayerController::BlurCam(bool blur) {
  if (engine::Animator* animator = anim.get()) animator->SetBool("ShowFx", blur);
}

void PlayerController::StopZapping() {
  if (engine::GameObject* effect = ShockEffect(PlayerRagdoll.get())) effect->SetActive(false);
  // The ragdoll's repeated shocks come with the ragdoll.
}

const engine::MethodTable& PlayerController::Methods() const {
  static const engine::MethodTable table = engine::MethodTable::Of<PlayerController>(
      "PlayerController", {{"StopZapping", &PlayerController::StopZapping}});
  return table;
}

}  // namespace game
