/*
 * Keeps track of which guns and properties are bought, and carries that state, the ammo and the
 * money between the scene and the save. Awake loads the records and then applies them to weapons
 * and shop labels, the buying methods test the balance before they change anything, and
 * SaveGameAll writes it all back. The lists guns, RealGuns and gunText are matched by index, and
 * the gun record uses the same index. Reordering one of them alone would give saved purchases and
 * ammo to the wrong items.
 */
#include "game/save/inventory.h"

#include <algorithm>
#include <optional>

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/physics/box_collider.h"
#include "engine/render/camera.h"
#include "engine/storage/atomic_file.h"
#include "engine/storage/player_prefs.h"
#include "game/city/mission_control.h"
#include "game/core/game_manager.h"
#include "game/core/progress_manager.h"
#include "game/fx/audio_manager.h"
#include "game/save/bank.h"
#include "game/save/player_prefs_keys.h"
#include "game/save/save_records.h"
#include "game/ui/ui_manager.h"
#include "game/weapons/grabber.h"

namespace game {

namespace {

// The parallel lists may differ in length, so an index past the end reads the same as an empty
// slot: null.
template <class T>
T* At(const std::vector<engine::Ref<T>>& list, size_t index) {
  return index < list.size() ? list[index].get() : nullptr;
}

// Reads one save file; a missing file gives nothing quietly, a damaged one is logged.
template <class Record, class Decode>
std::optional<Record> ReadRecord(const std::string& folder, const char* name, Decode decode) {
  // Tested before reading, so that a new game without save files logs no warnings.
  if (!engine::FileExists(folder, name)) return std::nullopt;
  std::string error;
  const auto bytes = engine::ReadFile(folder, name, &error);
  if (!bytes) {
    engine::Log::Warning(std::string("Save file ") + name + " could not be read: " + error);
    return std::nullopt;
  }
  auto record = decode(std::span<const uint8_t>(bytes->data(), bytes->size()));
  if (!record.ok()) {
    engine::Log::Warning(std::string("Save file ") + name + " is damaged (" + record.error() +
                         "); keeping the defaults");
    return std::nullopt;
  }
  return record.value();
}

bool WriteRecord(const std::string& folder, const char* name, const std::vector<uint8_t>& bytes) {
  std::string error;
  // An empty encoding is refused before the write, so it cannot replace the file already on disk.
  // The logged error text is then blank.
  if (bytes.empty() || !engine::WriteFileAtomic(folder, name, bytes, &error)) {
    engine::Log::Error(std::string("Save file ") + name + " could not be written: " + error);
    return false;
  }
  return true;
}

void DestroyShopCollider(GunId& gun) {
  if (auto* box = gun.GetComponent<engine::BoxCollider>()) engine::Destroy(box);
}

}  // namespace

Inventory* Inventory::Instance() { return engine::Singleton<Inventory>::Get(); }

void Inventory::Awake() {
  engine::Singleton<Inventory>::Set(this);
  LoadData();
  LoadMoney();
  LoadProperty();
  // Must come after LoadData, because locks, labels and colliders are derived from the bought
  // flags it restores.
  InitializaRealGuns();
}

void Inventory::OnDestroy() { engine::Singleton<Inventory>::ClearIf(this); }

std::string Inventory::DataFolder() const { return gameObject()->engine().dataFolder(); }

void Inventory::LoadData() {
  const auto save = ReadRecord<GunSaveRecord>(DataFolder(), kGunFile, DecodeGunSave);
  if (!save) return;
  // The shortest list sets the limit: 12 saved flags, 12 ammo counts and 10 guns restore 10
  // entries. Guns beyond the limit keep their scene values, and so does the ammo of a gun that is
  // not bought.
  const size_t count = std::min({save->boughtGuns.size(), save->ammo.size(), guns.size()});
  for (size_t i = 0; i < count; ++i) {
    GunId* gun = guns[i].get();
    if (gun == nullptr) continue;
    gun->bought = save->boughtGuns[i];
    // The file holds reserve plus magazine: the weapon's first load splits it again.
    if (Weapon* weapon = At(RealGuns, i); weapon != nullptr && gun->bought) weapon->ammo = save->ammo[i];
  }
}

void Inventory::LoadMoney() {
  Bank* bank = Bank::Instance();
  if (bank == nullptr) return;  // the display's first frame loads it again
  const auto save = ReadRecord<MoneyRecord>(DataFolder(), kMoneyFile, DecodeMoney);
  // Without a readable save the bank keeps its starting balance.
  if (save) bank->MyMoney = save->TotalMoney;
}

void Inventory::LoadProperty() {
  // ReadRecord says nothing about a missing file, so the check is made here first to log it.
  if (!engine::FileExists(DataFolder(), kPropertyFile)) {
    engine::Log::Info("No save game for Property found");
    return;
  }
  const auto save = ReadRecord<PropertyRecord>(DataFolder(), kPropertyFile, DecodeProperty);
  if (!save) return;
  const size_t count = std::min(save->RealEstate.size(), Dealers.size());
  for (size_t i = 0; i < count; ++i) {
    // Only the flag is restored here; UnlockProperty is called on a purchase.
    if (PropertyDealer* dealer = Dealers[i].get()) dealer->bought = save->RealEstate[i];
  }
}

void Inventory::MarkSold(size_t index) {
  if (engine::Text* label = At(gunText, index)) {
    label->SetText("SOLD");
    label->color = soldColor;
  }
}

void Inventory::InitializaRealGuns() {
  for (size_t i = 0; i < guns.size(); ++i) {
    GunId* gun = guns[i].get();
    if (gun == nullptr) continue;
    // Set both ways, so a weapon left unlocked in the scene is locked again when its gun is not
    // bought.
    if (Weapon* weapon = At(RealGuns, i)) weapon->IsLocked = !gun->bought;
    if (!gun->bought) continue;
    DestroyShopCollider(*gun);
    MarkSold(i);
  }
}

// Returns the position in guns, not the gun's own id field; the two can differ. A null gun gives
// kNotInShop and does not match an empty slot in the list.
int Inventory::GetGunID(const GunId* gun) const {
  for (size_t i = 0; i < guns.size(); ++i) {
    if (gun != nullptr && guns[i].get() == gun) return static_cast<int>(i);
  }
  return kNotInShop;
}

void Inventory::BuyGun(GunId* gun) {
  const int index = GetGunID(gun);
  if (index == kNotInShop) {
    engine::Log::Warning("Buying Gun refused: the item is not in the shop");
    return;
  }
  Bank* bank = Bank::Instance();
  if (bank == nullptr) return;
  // The last of the checks, all made before the first change, so a refused purchase leaves the gun
  // and the balance as they were. DeductMoney does not test the balance itself.
  if (bank->MyMoney < gun->price) {
    if (UIManager* ui = UIManager::Instance()) ui->ShowOtherMessage("Not Enough Gonk Bucks");
    return;
  }
  const std::string name = gun->gameObject()->name;
  engine::Log::Info("Buying Gun: " + name);
  gun->bought = true;
  DestroyShopCollider(*gun);
  const auto i = static_cast<size_t>(index);
  if (Weapon* weapon = At(RealGuns, i)) weapon->IsLocked = false;
  MarkSold(i);
  bank->DeductMoney(gun->price);
  if (ProgressManager* progress = ProgressManager::Instance()) progress->ReportGunPurchase(name);
  // DeductMoney plays no sound, unlike CollectMoney, so the purchase plays it here.
  AudioManager::Play(&AudioManager::cash);
}

void Inventory::TryGun() {
  GunId* gun = gunToTry.get();
  if (gun == nullptr || gun->id < 0) {
    engine::Log::Warning("TryGun: no gun chosen to try");
    return;
  }
  // The shop item's own weapon, as the purchase and the save map it: the items do not
  // sit at their gun ids.
  const int index = GetGunID(gun);
  Weapon* weapon = index != kNotInShop ? At(RealGuns, static_cast<size_t>(index)) : nullptr;
  if (weapon == nullptr) {
    engine::Log::Warning("TryGun: no weapon for gun id " + std::to_string(gun->id));
    return;
  }
  weapon->IsLocked = false;
  const GameManager* hub = GameManager::Instance();
  // The shooter is given the gun's id, while the weapon above was found by its list position.
  if (hub != nullptr && hub->shooter) hub->shooter->SwitchWeaponDirectly(gun->id);
  // The flag bought stays as it was, so trying a gun does not make SaveData record it as owned.
  gun->tempUnlock = true;
}

// Buys ammo for the gun in hand. Throwables have their own price, and their total is also copied
// to the shooter. Unlike BuyGun, a balance that is too small is refused without a message.
void Inventory::BuyAmmo() {
  const GameManager* hub = GameManager::Instance();
  Shooter* shooter = hub != nullptr ? hub->shooter.get() : nullptr;
  Weapon* weapon = shooter != nullptr ? shooter->CurrentGun.get() : nullptr;
  Bank* bank = Bank::Instance();
  if (weapon == nullptr || bank == nullptr) return;
  if (weapon->isThrowable()) {
    if (bank->MyMoney >= grenadePrice) {
      weapon->ammo = engine::Mathf::SaturatingAdd(weapon->ammo, weapon->shopAmmo);
      // With nothing in hand, a grenade is loaded from the new reserve at once and its hand model
      // is shown. This comes before the count below, which adds up reserve and loaded rounds.
      if (weapon->loadedBullets == 0) {
        weapon->LoadMagazine();
        if (engine::Transform* hand = weapon->fakeGrenade.get()) hand->gameObject()->SetActive(true);
      }
      // The count is the reserve plus the one in hand, as the save keeps it.
      const int count = engine::Mathf::SaturatingAdd(weapon->ammo, weapon->loadedBullets);
      (weapon->isDanceGrenade() ? shooter->totalBoogieNades : shooter->totalGrenades) = count;
      bank->DeductMoney(grenadePrice);
    }
  } else if (bank->MyMoney >= ammoPrice) {
    weapon->ammo = engine::Mathf::SaturatingAdd(weapon->ammo, weapon->shopAmmo);
    bank->DeductMoney(ammoPrice);
  }
  // Runs after a refused purchase too, which merely refreshes the counter.
  weapon->UpdateBulletCounter();
}

void Inventory::BuyProperty() {
  const engine::Camera* camera = engine::Camera::main();
  // The property is chosen by looking at it: the grabber on the main camera supplies the object in
  // view, and anything without a PropertyDealer ends the purchase.
  const Grabber* grabber = camera != nullptr ? camera->GetComponent<Grabber>() : nullptr;
  engine::GameObject* inView = grabber != nullptr ? grabber->GetObjectInView() : nullptr;
  PropertyDealer* dealer = inView != nullptr ? inView->GetComponent<PropertyDealer>() : nullptr;
  Bank* bank = Bank::Instance();
  if (dealer == nullptr || bank == nullptr || bank->MyMoney < dealer->price) return;
  bank->DeductMoney(dealer->price);
  dealer->UnlockProperty();
}

bool Inventory::SaveGameAll() {
  // Every part is written even when an earlier one failed.
  const bool data = SaveData();
  // Each result is kept in its own variable, because chaining the calls with && would skip the
  // later ones after a failure.
  const bool money = SaveMoney();
  const bool property = SaveProperty();
  // SaveExtra and SaveStory return no result. They must run before PlayerPrefs::Save below, which
  // writes the keys they set.
  SaveExtra();
  SaveStory();
  // The extra keys only count as saved once the preferences file holds them.
  const bool keys = engine::PlayerPrefs::Save();
  if (!keys) engine::Log::Error("Save: the preferences could not be written");
  return data && money && property && keys;
}

bool Inventory::SaveData() {
  GunSaveRecord save;
  // The record never has fewer than kMinGunEntries entries. Entries without a gun or a weapon stay
  // at false and 0.
  const size_t count = std::max(kMinGunEntries, guns.size());
  save.boughtGuns.assign(count, false);
  save.ammo.assign(count, 0);
  for (size_t i = 0; i < guns.size(); ++i) {
    if (const GunId* gun = guns[i].get()) save.boughtGuns[i] = gun->bought;
    if (const Weapon* weapon = At(RealGuns, i)) {
      // Reserve and magazine are merged into one number: 90 in reserve and 30 loaded are saved as
      // 120, and LoadData puts all 120 back into ammo.
      save.ammo[i] = engine::Mathf::SaturatingAdd(weapon->ammo, weapon->loadedBullets);
    }
  }
  return WriteRecord(DataFolder(), kGunFile, EncodeGunSave(save));
}

bool Inventory::SaveMoney() {
  const Bank* bank = Bank::Instance();
  // With no bank there is no balance to record, so the file is left untouched and the save reports
  // failure.
  if (bank == nullptr) {
    engine::Log::Error("Save file " + std::string(kMoneyFile) + " not written: there is no bank");
    return false;
  }
  return WriteRecord(DataFolder(), kMoneyFile, EncodeMoney({bank->MyMoney}));
}

bool Inventory::SaveProperty() {
  PropertyRecord save;
  // Padded like the gun record: entries beyond the dealers, or for an empty slot, stay false.
  save.RealEstate.assign(std::max(kMinPropertyEntries, Dealers.size()), false);
  for (size_t i = 0; i < Dealers.size(); ++i) {
    if (const PropertyDealer* dealer = Dealers[i].get()) save.RealEstate[i] = dealer->bought;
  }
  return WriteRecord(DataFolder(), kPropertyFile, EncodeProperty(save));
}

void Inventory::SaveExtra() {
  const GameManager* hub = GameManager::Instance();
  if (Shooter* shooter = hub != nullptr ? hub->shooter.get() : nullptr) {
    // A grenade in hand has not had its count stored yet.
    if (Weapon* held = shooter->CurrentGun.get(); held != nullptr && held->isThrowable()) {
      // Has to happen before the totals are read below, or the saved count would miss changes to
      // the grenade now held.
      shooter->StoreThrowableCount(*held);
    }
    // Both keys hold the count plus one: 0 is stored as 1 and 3 as 4. The saturating add keeps the
    // largest count from wrapping to a negative number.
    engine::PlayerPrefs::SetInt(MyPlayerPrefs::grenades, engine::Mathf::SaturatingAdd(shooter->totalGrenades, 1));
    engine::PlayerPrefs::SetInt(MyPlayerPrefs::boogieNade, engine::Mathf::SaturatingAdd(shooter->totalBoogieNades, 1));
  }
  for (const auto& garage : garages) {
    if (const Garage* g = garage.get()) g->SaveParkedCar();
  }
}

void Inventory::SaveStory() {
  const MissionControl* story = MissionControl::Control();
  // Only the first mission's progress is stored. The list is tested for being empty before element
  // 0 is read, and without a giver the key keeps its earlier value.
  const Mission* giver = story != nullptr && !story->missions.empty() ? story->missions[0].get() : nullptr;
  if (giver != nullptr) engine::PlayerPrefs::SetInt(MyPlayerPrefs::Story, giver->currDlg);
}

}  // namespace game
