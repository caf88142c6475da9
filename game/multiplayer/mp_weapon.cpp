/*
 * Moves rounds between reserve and magazine, spends them shot by shot, and turns the distance of a
 * hit into damage. ShootGunFx takes a round and calls Reload on the last one. Reload only starts
 * the animation and blocks firing; LoadMagazine, which the clip calls by name, moves the rounds
 * and lifts the block. Throwables have no such animation and are refilled in OnDisable when they
 * are put away empty. Awake records the rest pose that OnEnable puts back, and Start scales the
 * range once.
 */
#include "game/multiplayer/mp_weapon.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/core/game_object.h"
#include "engine/input/input.h"
#include "game/core/extension_methods.h"
#include "game/multiplayer/avatar_ik.h"
#include "game/multiplayer/mp_audio_manager.h"
#include "game/multiplayer/mp_fx_manager.h"
#include "game/multiplayer/mp_game_manager.h"
#include "game/multiplayer/mp_player_controller.h"
#include "game/multiplayer/mp_shooter.h"
#include "game/multiplayer/mp_ui_manager.h"
#include "game/multiplayer/photon_manager.h"
#include "game/save/bank.h"

namespace game {

namespace {

void Play(const engine::AudioClipPtr& clip) {
  if (MPAudioManager* audio = MPAudioManager::Instance(); audio != nullptr && clip) audio->PlayGlobalAudio(clip);
}

void ShowObject(const engine::Transform* t, bool show) {
  if (t != nullptr && t->gameObject()->activeSelf() != show) t->gameObject()->SetActive(show);
}

}  // namespace

void MPWeapon::Awake() {
  anim = engine::Ref<engine::Animator>(GetComponent<engine::Animator>());
  // Keeps the configured spin-up time, so that ResetExtraTimer can put it back after
  // `extraLoadTime` has changed.
  iniExtraLoadTime = extraLoadTime;
  CaptureRestPose();
}

void MPWeapon::CaptureRestPose() {
  otrLPositions.clear();
  otrLRotations.clear();
  // A missing part still gets a zero entry, so that index i means the same part in all three
  // lists.
  for (const engine::Ref<engine::Transform>& t : objectsToReset) {
    otrLPositions.push_back(t ? t->localPosition() : engine::Vector3::zero());
    otrLRotations.push_back(t ? t->localEulerAngles() : engine::Vector3::zero());
  }
}

void MPWeapon::Start() {
  DressArms();
  if (const PhotonManager* network = PhotonManager::Instance()) {
    const double scaled = static_cast<double>(network->GetGunDistanceX()) * static_cast<double>(range);
    // A range of 100 with a factor of 1.5 becomes 150. The clamp keeps the cast within int32_t,
    // and a product that is not finite leaves the range as it was.
    if (std::isfinite(scaled)) range = static_cast<int32_t>(std::clamp(scaled, 0.0, 1.0e6));
  }
  LoadMagazine();
  if (type == WeaponType::Grenade && (loadedBullets <= 0 || Money() == 0)) {
    ShowThrowable(false);
    if (isMoneyThrow()) ShowMoneyBundle(false);
  }
}

void MPWeapon::DressArms() {
  const MPGameManager* match = MPGameManager::Instance();
  const MPPlayerController* me = match != nullptr ? match->playerAvatar.get() : nullptr;
  const AvatarIk* looks = me != nullptr ? me->avik.get() : nullptr;
  const engine::Texture2DPtr skin = looks != nullptr ? looks->GetSkinTexture() : nullptr;
  // A missing match, avatar, looks or texture all end here, and the arms keep the material they
  // came with.
  if (!skin) return;
  for (const engine::Ref<engine::MeshRenderer>& arm : GunArms) {
    if (!arm) continue;
    if (const engine::MaterialPtr material = arm->material()) material->SetTexture("_MainTex", skin);
  }
}

void MPWeapon::OnEnable() {
  // A model built after the weapon woke gives its parts on the first draw, still at rest.
  if (otrLPositions.size() != objectsToReset.size()) CaptureRestPose();
  // A reload that was under way when the weapon was put away is started again here. CanShoot is
  // cleared afterwards because Reload can return early without touching it, for example with an
  // empty reserve.
  if (loadedBullets <= 0 || IsReloading) {
    Reload();
    CanShoot = false;
  }
  if (type == WeaponType::Grenade) {
    const bool ready = loadedBullets > 0 && Money() != 0;
    ShowThrowable(ready);
    if (isMoneyThrow()) ShowMoneyBundle(ready);
  }
  if (anim && anim->HasState(0, "Weapon In")) anim->Play("Weapon In", 0, 0.0f);
  for (size_t i = 0; i < objectsToReset.size() && i < otrLPositions.size() && i < otrLRotations.size(); ++i) {
    if (engine::Transform* t = objectsToReset[i].get()) {
      t->SetLocalPosition(otrLPositions[i]);
      t->SetLocalEulerAngles(otrLRotations[i]);
    }
  }
  if (MPGameManager* match = MPGameManager::Instance(); match != nullptr && match->shooter) {
    match->shooter->timer = MPShooter::kRestTimer;
  }
}

void MPWeapon::OnDisable() {
  // Reload sets nothing going for a throwable, so one that was used up gets its next round here,
  // while it is out of the hand.
  if (type == WeaponType::Grenade && loadedBullets <= 0) {
    LoadMagazine();
    ShowHandGrenade();
  }
}

void MPWeapon::ResetAmmo() {
  // The reserve is set before the magazine is filled from it: a start of 100 with an empty
  // magazine of 6 ends as 6 loaded and 94 in reserve.
  ammo = ammo_at_start;
  CanShoot = true;
  IsReloading = false;
  loadedBullets = type == WeaponType::Hand ? kHandShots : 0;
  LoadMagazine();
}

void MPWeapon::LoadMagazine() {
  // The reserve can fill the magazine alone. Rounds still loaded are kept: 2 loaded and 100 in
  // reserve with a magazine of 6 become 6 and 96.
  if (ammo >= magSize) {
    ammo = ammo + loadedBullets - magSize;
    loadedBullets = magSize;
  } else if (type != WeaponType::Grenade) {
    // Here the reserve is smaller than a magazine, so both counts are pooled and split again: 2
    // loaded and 3 in reserve with a magazine of 6 become 5 and 0. The sum is 64-bit so that two
    // large counts cannot overflow.
    const int64_t pool = static_cast<int64_t>(loadedBullets) + static_cast<int64_t>(ammo);
    loadedBullets = static_cast<int32_t>(std::clamp<int64_t>(std::min<int64_t>(magSize, pool), 0, INT32_MAX));
    ammo = static_cast<int32_t>(std::clamp<int64_t>(pool - loadedBullets, 0, INT32_MAX));
  }
  CanShoot = true;
  IsReloading = false;
  UpdateBulletCounter();
  if (loadedBullets > 0) {
    if (type == WeaponType::launcher) ShowObject(fakeRocket.get(), true);
    if (type == WeaponType::Grenade) ShowObject(fakeGrenade.get(), true);
  }
}

void MPWeapon::Reload() {
  MPGameManager* match = MPGameManager::Instance();
  MPPlayerController* me = match != nullptr ? match->playerAvatar.get() : nullptr;
  if (me != nullptr && me->IsAiming) me->Aim();
  // The order of the checks matters: a full magazine sends no reload call, while an empty reserve
  // still sends it and only then stops.
  if (loadedBullets == magSize) return;
  if (me != nullptr) me->SendReloadRPC();
  if (ammo <= 0) return;
  if (type != WeaponType::Grenade) {
    if (anim) anim->SetTrigger("Reload");
    CanShoot = false;
    IsReloading = true;
  }
}

void MPWeapon::ResetExtraTimer() {
  extraLoadTime = iniExtraLoadTime;
  // Tests the restored value, so the end sound belongs to weapons configured with a spin-up above
  // 15.
  if (extraLoadTime > 15.0f) {
    if (MPAudioManager* audio = MPAudioManager::Instance()) audio->PlayGlobalAudio(audio->machineGunEnd);
  }
}

std::string MPWeapon::BulletCounterText() const {
  switch (loadoutClass) {
    case LoadoutClass::primary:
    case LoadoutClass::secondary: return std::to_string(loadedBullets) + "/" + std::to_string(ammo);
    case LoadoutClass::grenade:
      // Grenades show one total, so 1 in the hand and 3 in reserve read as "4".
      return std::to_string(static_cast<int64_t>(loadedBullets) + static_cast<int64_t>(ammo));
    case LoadoutClass::melee: break;
  }
  return std::string();
}

void MPWeapon::UpdateBulletCounter() const {
  if (MPUIManager* ui = MPUIManager::Instance()) ui->UpdateBulletCounterText(loadoutClass, BulletCounterText());
}

void MPWeapon::ShootGunFx(const engine::Vector3& hitPos) {
  if (anim) anim->SetTrigger("Shoot");
  if (muzzle) muzzle->Play();
  if (smoke) smoke->Play();
  if (engine::ParticleSystem* trail = bulletTrail.get()) {
    // The emitter has to face the hit point before its particle is emitted.
    trail->transform()->LookAt(hitPos);
    trail->Emit(1);
  }
  const MPGameManager* match = MPGameManager::Instance();
  const bool buffed = match != nullptr && match->shooter && match->shooter->nani;
  // Pellets past the last shell of the magazine use nothing: the counter never goes below 0.
  if (buffed || shopAmmo <= 0 || loadedBullets <= 0) return;
  loadedBullets -= 1;
  UpdateBulletCounter();
  // The shot that empties the magazine starts the reload itself, without waiting for another
  // trigger pull.
  if (loadedBullets <= 0) Reload();
}

int32_t MPWeapon::DamageAt(float d) const {
  const float full = fullDamageRangePercentage * static_cast<float>(range);
  // A distance that is not finite counts as close and does full damage.
  if (!std::isfinite(d) || d <= full) return gunDamage;
  const float far = static_cast<float>(range);
  if (far <= full) return minDamage;  // no fall-off span: the end of the range at once
  // With a range of 100, a share of 0.3 and damage from 20 down to 10, a hit at 65 lies halfway
  // between 30 and 100 and does about 15. The clamp lets negative results through and only keeps
  // the cast within int32_t.
  const float v = ExtensionMethods::Remap(d, full, far, static_cast<float>(gunDamage), static_cast<float>(minDamage));
  if (!std::isfinite(v)) return 0;
  return static_cast<int32_t>(std::clamp(v, -1.0e6f, 1.0e6f));
}

int32_t MPWeapon::GetDamageOverDistance(const engine::Vector3& pos) const {
  const MPGameManager* match = MPGameManager::Instance();
  // Without a match the distance counts as 0.
  return DamageAt(match != nullptr ? match->DistanceFromPlayer(pos) : 0.0f);
}

void MPWeapon::PlayReload() { Play(reload); }
void MPWeapon::DropShell() {
  if (shell) shell->Play();
}
void MPWeapon::PlayShellSound() { Play(shellSound); }
void MPWeapon::PlayBulletPump() { Play(bulletPump); }

void MPWeapon::SpawnGrenade() {
  MPGameManager* match = MPGameManager::Instance();
  // A money throw without money plays the slap and clap effects and throws nothing.
  if (isMoneyThrow() && Money() <= 0) {
    if (MPAudioManager* audio = MPAudioManager::Instance()) audio->PlayGlobalAudio(audio->slap);
    if (MPFxManager* fx = MPFxManager::Instance()) fx->PlayClap(transform()->position());
    return;
  }
  ShowThrowable(false);
  const float push = std::clamp(engine::Input::GetAxis("Vertical"), 0.0f, 1.0f);
  const float power = static_cast<float>(throwPow);
  // Moving forward adds up to the same power again: with `throwPow` 10 the force is 10 at rest, 15
  // at half input and 20 at full. Moving backward is clamped to 0 and takes nothing away.
  const engine::Vector3 force = transform()->forward() * (power + power * push);
  if (match != nullptr && fakeGrenade) match->SpawnGrenade(*fakeGrenade, force, explosionDelay, throwPow);
  if (MPAudioManager* audio = MPAudioManager::Instance()) audio->PlayGlobalAudio(audio->woosh);
  if (isMoneyThrow()) UpdateBulletCounter();
}

void MPWeapon::ShowHandGrenade() {
  if (isMoneyThrow()) {
    if (Money() <= 0) {
      ShowMoneyBundle(false);
    } else {
      ShowThrowable(true);
    }
    return;
  }
  if (ammo > 0) ShowThrowable(true);
}

void MPWeapon::HideHandGrenade(bool hide) { ShowThrowable(!hide); }

void MPWeapon::ShowThrowable(bool show) const { ShowObject(fakeGrenade.get(), show); }

void MPWeapon::ShowMoneyBundle(bool show) const {
  // The bundle is found by position, as the second child of the throwable's parent, so the order
  // of the model's children matters.
  const engine::Transform* parent = fakeGrenade ? fakeGrenade->parent() : nullptr;
  if (parent != nullptr && parent->childCount() > 1) ShowObject(parent->GetChild(1), show);
}

int32_t MPWeapon::Money() const {
  const Bank* bank = Bank::Instance();
  // A missing bank reads as 0, which makes SpawnGrenade refuse a money throw.
  return bank != nullptr ? bank->MyMoney : 0;
}

const engine::MethodTable& MPWeapon::Methods() const {
  // Built on the first call and shared by all weapons. The strings are the names the clips use, so
  // renaming a method must leave its string alone.
  static const engine::MethodTable table = engine::MethodTable::Of<MPWeapon>(
      "MPWeapon", {{"LoadMagazine", &MPWeapon::LoadMagazine},
                   {"PlayReload", &MPWeapon::PlayReload},
                   {"DropShell", &MPWeapon::DropShell},
                   {"PlayShellSound", &MPWeapon::PlayShellSound},
                   {"PlayBulletPump", &MPWeapon::PlayBulletPump},
                   {"PlayShot", &MPWeapon::PlayShot},
                   {"SpawnGrenade", &MPWeapon::SpawnGrenade},
                   {"ShowHandGrenade", &MPWeapon::ShowHandGrenade},
                   {"HideHandGrenade", &MPWeapon::HideHandGrenade},
                   {"EnableAnimator", &MPWeapon::EnableAnimator}});
  return table;
}

}  // namespace game
