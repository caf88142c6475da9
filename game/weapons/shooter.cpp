#include "game/weapons/shooter.h"

#include <algorithm>
#include <string>

#include "engine/addons/first_person_controller.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/math/mathf.h"
#include "engine/storage/player_prefs.h"
#include "game/core/game_manager.h"
#include "game/player/look.h"
#include "game/save/bank.h"
#include "game/save/player_prefs_keys.h"
#include "game/ui/touch_controls.h"
#include "game/weapons/rocket.h"

namespace game {

void Shooter::Awake() {
  aud = GetComponent<engine::AudioSource>();
  cam = engine::Camera::main();
  look = GetComponent<Look>();
  anim = GetComponent<engine::Animator>();
}

void Shooter::Start() {
  // The file keeps each count plus one; a missing key reads as 6.
  totalGrenades = std::max(0, engine::PlayerPrefs::GetInt(MyPlayerPrefs::grenades, MyPlayerPrefs::grenadesDefault + 1) - 1);
  totalBoogieNades =
      std::max(0, engine::PlayerPrefs::GetInt(MyPlayerPrefs::boogieNade, MyPlayerPrefs::boogieNadeDefault + 1) - 1);
}

void Shooter::Update() {}
void Shooter::SwitchWeapon(bool) {}
void Shooter::TakeInput() {}
void Shooter::Shoot() {}
void Shooter::ResetTimer() {}
void Shooter::FindRocketTarget() {}

void Shooter::StoreThrowableCount(Weapon& weapon) {
  const std::string& name = weapon.gameObject()->name;
  // The one in the hand counts only while it is there: after the last throw it is gone.
  const int32_t held = engine::Mathf::SaturatingAdd(weapon.ammo, weapon.loadedBullets);
  if (name == "Grenade_Rig") {
    totalGrenades = held;
  } else if (name == "Boogie Bomb_Rig") {
    totalBoogieNades = held;
  } else if (name == "Money_Rig") {
    const Bank* bank = Bank::Instance();
    weapon.ammo = bank != nullptr ? bank->MyMoney : 0;
  }
}

Weapon* Shooter::Gun(int id) const {
  return id >= 0 && static_cast<size_t>(id) < Guns.size() ? Guns[static_cast<size_t>(id)].get() : nullptr;
}

void Shooter::SwitchWeaponDirectly(int id) {
  Weapon* weapon = Gun(id);
  if (weapon == nullptr) {
    engine::Log::Warning("Shooter: no weapon with gun id " + std::to_string(id));
    return;
  }
  if (Weapon* leaving = CurrentGun.get()) {
    leaving->gameObject()->SetActive(false);
    if (leaving->isThrowable()) StoreThrowableCount(*leaving);
  }
  currGunId = id;
  weapon->gameObject()->SetActive(true);
  CurrentGun = weapon;
  weapon->CanShoot = true;
  weapon->UpdateBulletCounter();
  const GameManager* hub = GameManager::Instance();
  if (hub != nullptr && hub->player) {
    if (auto* walker = hub->player->GetComponent<engine::FirstPersonController>()) {
      walker->SetWalkSpeed(id == kHeavyGun ? 6.0f : 9.0f);
    }
  }
}

const engine::MethodTable& Shooter::Methods() const {
  static const engine::MethodTable table = engine::MethodTable::Of<Shooter>(
      "Shooter", {{"ResetTimer", &Shooter::ResetTimer}, {"FindRocketTarget", &Shooter::FindRocketTarget}});
  return table;
}

}  // namespace game
