/*
 * Moves rounds between a weapon's magazine and reserve, plays the effects of a shot and carries
 * out melee hits and throws. LoadMagazine is the hub: Start, OnEnable and ShowHandGrenade call it,
 * and it is also in the method table, so that it can be run by name. A swing works in two steps:
 * BulletHitTheMan stores the victim and PlayShot applies the hit later. A throw does too:
 * SpawnGrenade empties the hand and ShowHandGrenade fills it again. Managers are looked up at each
 * use, and a null one skips its part of the work.
 */
#include "game/weapons/weapon.h"

#include <algorithm>
#include <string>

#include "engine/core/random.h"
#include "engine/input/input.h"
#include "engine/math/mathf.h"
#include "engine/storage/player_prefs.h"
#include "game/city/man_ai.h"
#include "game/core/game_manager.h"
#include "game/fx/audio_manager.h"
#include "game/fx/fx_manager.h"
#include "game/save/bank.h"
#include "game/save/player_prefs_keys.h"
#include "game/ui/ui_manager.h"

namespace game {

namespace {

// What the bare hands' counter shows instead of numbers.
constexpr const char* kHandsCounter = "--";
constexpr float kMuzzleFlashTime = 0.05f;

// Without a bank the player counts as having no money, so a money throw takes the same path as
// with an empty purse.
int32_t PlayerMoney() {
  const Bank* bank = Bank::Instance();
  return bank != nullptr ? bank->MyMoney : 0;
}

void PlayOnSoundManager(const engine::AudioClipPtr& clip) {
  if (AudioManager* audio = AudioManager::Instance(); audio != nullptr && clip) audio->PlayGlobalAudio(clip);
}

void Show(const engine::Ref<engine::Transform>& part, bool show) {
  if (engine::Transform* t = part.get()) t->gameObject()->SetActive(show);
}

}  // namespace

void Weapon::Awake() {
  anim = GetComponent<engine::Animator>();
  // Copied here because ResetExtraTimer has to put this value back after extraLoadTime has been
  // changed.
  iniExtraLoadTime = extraLoadTime;
}

void Weapon::Start() {
  if (isThrowable()) {
    // The file keeps the count plus one (the one in the hand included); a missing key reads as 6.
    const char* key = isDanceGrenade() ? MyPlayerPrefs::boogieNade : MyPlayerPrefs::grenades;
    const int32_t fallback = isDanceGrenade() ? MyPlayerPrefs::boogieNadeDefault : MyPlayerPrefs::grenadesDefault;
    // A stored 7 gives 6, and a missing key gives the fallback itself, as the 1 added is taken off
    // again. A stored 0 would give -1 and is held at 0.
    ammo = std::max(0, engine::PlayerPrefs::GetInt(key, fallback + 1) - 1);
    // Must come before LoadMagazine, which would otherwise put the loaded round back into ammo and
    // count it on top of the stored number.
    loadedBullets = 0;  // the stored count replaces whatever the selection loaded
  }
  LoadMagazine();
  if (isThrowable() && (loadedBullets == 0 || PlayerMoney() == 0)) {
    ShowHandThrowable(false);
    if (throwPow > 10) ShowMoneyBundle(false);
  }
}

void Weapon::OnEnable() {
  // Only an empty magazine is filled, so a part-full gun comes back as it was left. A gun put away
  // empty during a reload is made ready here, because LoadMagazine also sets CanShoot.
  if (loadedBullets <= 0) LoadMagazine();
  if (!isThrowable()) return;
  const bool ready = loadedBullets > 0 && PlayerMoney() != 0;
  ShowHandThrowable(ready);
  if (ready) {
    if (isMoneyGrenade()) ShowMoneyBundle(true);
  } else if (throwPow > 10) {
    ShowMoneyBundle(false);
  }
}

void Weapon::LoadMagazine() {
  // Rounds still in the gun go back first, so a reload of a part-full magazine keeps them.
  if (loadedBullets > 0) ammo = engine::Mathf::SaturatingAdd(ammo, loadedBullets);
  // With magSize 6, 2 rounds loaded and 10 in reserve, the reserve first becomes 12, then 6 are
  // loaded and 6 remain. With 4 in all, 4 are loaded and 0 remain. This line must read ammo before
  // the next one lowers it.
  loadedBullets = std::max(0, std::min(ammo, magSize));
  ammo = ammo < magSize ? 0 : ammo - magSize;
  // Says that no reload is pending, not that there is a round: it is set even when loadedBullets
  // came out as 0.
  CanShoot = true;
  UpdateBulletCounter();
  if (type == WeaponType::launcher) Show(fakeRocket, true);
  // Snowballs never run out.
  if (isThrowable() && gameObject()->name.find("Snow") != std::string::npos) ammo = 9999;
}

// Moves no rounds itself. It clears CanShoot, which stays false until LoadMagazine runs; with no
// reserve it returns first and leaves CanShoot as it was.
void Weapon::Reload() {
  if (ammo <= 0) return;
  if (!isThrowable()) {
    if (engine::Animator* animator = anim.get()) animator->SetTrigger("Reload");
  }
  CanShoot = false;
}

void Weapon::UpdateBulletCounter() const {
  UIManager* ui = UIManager::Instance();
  if (ui == nullptr) return;
  if (type == WeaponType::Hand) {
    ui->UpdateBulletCounterText(kHandsCounter);
  } else if (throwPow >= kUnlimitedThrowPow) {
    ui->UpdateBulletCounterText("unlimited!");
  } else if (throwPow >= kMoneyThrowPow) {
    ui->UpdateBulletCounterText(std::to_string(PlayerMoney()));
  } else {
    ui->UpdateBulletCounterText(std::to_string(loadedBullets) + "/" + std::to_string(ammo));
  }
}

void Weapon::ShootGunFx() {
  if (engine::Animator* animator = anim.get()) animator->SetTrigger("Shoot");
  if (type == WeaponType::Hand) return;
  // Shells, flash, smoke and bang all depend on the muzzle: a weapon without one gets only its
  // animation here, but can still spend a round below.
  if (engine::Transform* flash = muzzle.get()) {
    // A shotgun's shells fall when its pump animation says so.
    if (type != WeaponType::ShotGun) {
      if (engine::ParticleSystem* shells = shell.get()) shells->Play();
    }
    flash->gameObject()->SetActive(true);
    Invoke("ResetMuzzle", kMuzzleFlashTime);
    if (engine::ParticleSystem* puff = smoke.get()) puff->Play();
    PlayOnSoundManager(bang);
  }
  if (shopAmmo >= 1) {
    --loadedBullets;
    UpdateBulletCounter();
  }
}

void Weapon::ResetMuzzle() {
  // The flash is turned after it has been hidden, so the new angle is first seen with the next
  // shot.
  engine::Transform* flash = muzzle.get();
  if (flash == nullptr) return;
  flash->gameObject()->SetActive(false);
  // Each flash shows a different face.
  flash->SetLocalRotation(engine::Quaternion::Euler(static_cast<float>(engine::Random::Range(0, 360)), 0, 0));
}

void Weapon::BulletHitTheMan(bool hit, ManAI* victim) {
  hitThisTime = hit;
  man = victim;
  rb = nullptr;
}

// Clearing man matters because PlayShot looks at it first: a person left from an earlier swing
// would take the hit meant for this body.
void Weapon::BulletHitTheMan(bool hit, engine::Rigidbody* body) {
  hitThisTime = hit;
  rb = body;
  man = nullptr;
}

void Weapon::ResetExtraTimer() {
  extraLoadTime = iniExtraLoadTime;
  if (iniExtraLoadTime > kRotaryExtraLoadTime) AudioManager::Play(&AudioManager::machineGunEnd);
}

void Weapon::PlayShot() {
  if (!hitThisTime) return;
  const engine::Vector3 push = transform()->forward() * static_cast<float>(damageForce);
  // The victim may have gone between the swing and its landing: then only the sound.
  if (ManAI* person = man.get()) {
    person->TakeDamage(gunDamage, push, false);
  } else if (engine::Rigidbody* body = rb.get()) {
    body->AddForce(push, engine::ForceMode::Impulse);
  }
  PlayOnSoundManager(bang);
  // Cleared so that a second PlayShot without a newly recorded hit does nothing.
  hitThisTime = false;
  man = nullptr;
  rb = nullptr;
}

void Weapon::PlayReload() { PlayOnSoundManager(reload); }

void Weapon::DropShell() {
  if (engine::ParticleSystem* shells = shell.get()) shells->Play();
}

void Weapon::SpawnGrenade() {
  // Pushing the stick forward throws up to twice as far.
  const float pow = static_cast<float>(throwPow);
  // With throwPow 10, a half-pushed stick gives 10 + 10 * 0.5 = 15. Pulling back is clamped to 0
  // and leaves the plain 10.
  const float lift = engine::Mathf::Clamp(engine::Input::GetAxis("Vertical"), 0.0f, 1.0f);
  const engine::Vector3 force = transform()->forward() * (pow + pow * lift);
  if (isMoneyGrenade() && PlayerMoney() <= 0) {
    AudioManager::Play(&AudioManager::slap);
    if (FxManager* fx = FxManager::Instance()) {
      if (engine::ParticleSystem* clap = fx->clapPs.get()) clap->Play();
    }
    // Leaves before the hand is emptied: without money there is only the slap sound and the clap,
    // and no throw.
    return;
  }
  ShowHandThrowable(false);
  if (GameManager* hub = GameManager::Instance()) hub->SpawnGrenade(fakeGrenade.get(), force, explosionDelay, throwPow);
  AudioManager::Play(&AudioManager::woosh);
  if (isMoneyGrenade()) UpdateBulletCounter();  // the money shown has changed
}

void Weapon::ShowHandGrenade() {
  LoadMagazine();
  CanShoot = true;
  if (throwPow > 10) {
    if (PlayerMoney() <= 0) {
      ShowMoneyBundle(false);
    } else {
      ShowHandThrowable(true);
    }
  } else if (loadedBullets > 0) {
    ShowHandThrowable(true);
  }
}

void Weapon::HideHandGrenade(bool hide) { ShowHandThrowable(!hide); }

void Weapon::ShowHandThrowable(bool show) const { Show(fakeGrenade, show); }

void Weapon::ShowMoneyBundle(bool show) const {
  const engine::Transform* hand = fakeGrenade.get();
  engine::Transform* holder = hand != nullptr ? hand->parent() : nullptr;
  // The bundle is a sibling of the hand throwable, so each is switched separately. A holder with
  // fewer than two children has no bundle, and nothing happens.
  if (holder != nullptr && holder->childCount() > 1) holder->GetChild(1)->gameObject()->SetActive(show);
}

const engine::MethodTable& Weapon::Methods() const {
  // The strings are what callers by name use: "ResetMuzzle" must match the Invoke in ShootGunFx.
  // The table is built once and shared by all weapons.
  static const engine::MethodTable table = engine::MethodTable::Of<Weapon>(
      "Weapon", {{"LoadMagazine", &Weapon::LoadMagazine},
                 {"ResetMuzzle", &Weapon::ResetMuzzle},
                 {"PlayShot", &Weapon::PlayShot},
                 {"PlayReload", &Weapon::PlayReload},
                 {"DropShell", &Weapon::DropShell},
                 {"SpawnGrenade", &Weapon::SpawnGrenade},
                 {"ShowHandGrenade", &Weapon::ShowHandGrenade},
                 {"HideHandGrenade", &Weapon::HideHandGrenade}});
  return table;
}

}  // namespace game
