#pragma once
// The single-player save owner and the gun, ammunition and property shop.

#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/math/color.h"
#include "engine/ui/text.h"
#include "game/city/property_dealer.h"
#include "game/vehicles/garage.h"
#include "game/weapons/gun_id.h"
#include "game/weapons/weapon.h"

namespace game {

class Inventory : public engine::Component {
 public:
  static Inventory* Instance();

  /// A GunSave holds at least this many guns, a Property at least this many points.
  static constexpr size_t kMinGunEntries = 15;
  static constexpr size_t kMinPropertyEntries = 10;
  /// What GetGunID answers for an item that is not in the shop.
  static constexpr int kNotInShop = 999;

  // Set in the scene.
  std::vector<engine::Ref<Garage>> garages;
  int ammoPrice = 100;
  int grenadePrice = 50;
  /// The gun chosen for a trial before its rewarded video plays.
  engine::Ref<GunId> gunToTry;
  std::vector<engine::Ref<GunId>> guns;
  std::vector<engine::Ref<engine::Text>> gunText;
  engine::Color soldColor = engine::Color::green();
  /// Entry i belongs to shop gun i.
  std::vector<engine::Ref<Weapon>> RealGuns;
  std::vector<engine::Ref<PropertyDealer>> Dealers;

  /// Loads the three files and marks the sold guns, in that order.
  void Awake() override;
  void OnDestroy() override;

  void LoadData();
  void LoadMoney();
  void LoadProperty();
  void InitializaRealGuns();

  void BuyGun(GunId* gun);
  /// The shop position of that very item, or 999.
  int GetGunID(const GunId* gun) const;
  void TryGun();
  void BuyAmmo();
  void BuyProperty();

  /// Writes the three files and the extra keys and flushes the preferences; false when
  /// any of them could not be written (each failure is logged).
  bool SaveGameAll();
  /// Each writes its file; false when it could not be written.
  bool SaveData();
  bool SaveMoney();
  bool SaveProperty();
  void SaveExtra();
  void SaveStory();

 private:
  void MarkSold(size_t index);
  std::string DataFolder() const;
};

}  // namespace game
