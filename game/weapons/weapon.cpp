#include "game/weapons/weapon.h"

#include <algorithm>
#include <string>

#include "engine/core/game_object.h"
#include "engine/storage/player_prefs.h"
#include "game/save/bank.h"
#include "game/save/player_prefs_keys.h"
#include "game/ui/ui_manager.h"

namespace game {

namespace {
// What the bare hands' counter shows instead of numbers.
constexpr const char* kHandsCounter = "--";
}  // namespace

void Weapon::Start() {
  if (isThrowable()) {
    // The file keeps the count plus one; a missing key reads as 6.
    const char* key = isDanceGrenade() ? MyPlayerPrefs::boogieNade : MyPlayerPrefs::grenades;
    const int32_t fallback = isDanceGrenade() ? MyPlayerPrefs::boogieNadeDefault : MyPlayerPrefs::grenadesDefault;
    ammo = std::max(0, engine::PlayerPrefs::GetInt(key, fallback + 1) - 1);
  }
  LoadMagazine();
  const Bank* bank = Bank::Instance();
  const bool broke = bank != nullptr && bank->MyMoney == 0;
  if (isThrowable() && (loadedBullets == 0 || broke)) {
    if (engine::Transform* hand = fakeGrenade.get()) hand->gameObject()->SetActive(false);
  }
}

void Weapon::LoadMagazine() {
  loadedBullets = std::min(ammo, magSize);
  ammo = ammo < magSize ? 0 : ammo - magSize;
  CanShoot = true;
  UpdateBulletCounter();
  if (type == WeaponType::launcher) {
    if (engine::Transform* rocket = fakeRocket.get()) rocket->gameObject()->SetActive(true);
  }
  // Snowballs never run out.
  if (isThrowable() && gameObject()->name.find("Snow") != std::string::npos) ammo = 9999;
}

void Weapon::UpdateBulletCounter() const {
  UIManager* ui = UIManager::Instance();
  if (ui == nullptr) return;
  if (type == WeaponType::Hand) {
    ui->UpdateBulletCounterText(kHandsCounter);
  } else if (throwPow >= 16) {
    ui->UpdateBulletCounterText("unlimited!");
  } else if (throwPow >= 11) {
    const Bank* bank = Bank::Instance();
    ui->UpdateBulletCounterText(std::to_string(bank != nullptr ? bank->MyMoney : 0));
  } else {
    ui->UpdateBulletCounterText(std::to_string(loadedBullets) + "/" + std::to_string(ammo));
  }
}

const engine::MethodTable& Weapon::Methods() const {
  static const engine::MethodTable table =
      engine::MethodTable::Of<Weapon>("Weapon", {{"LoadMagazine", &Weapon::LoadMagazine}});
  return table;
}

}  // namespace game
