// The save files and the shop on the city scene.

#include "game/save/inventory.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "engine/core/core.h"
#include "engine/physics/box_collider.h"
#include "engine/storage/player_prefs.h"
#include "engine/testing/harness.h"
#include "game/core/game_manager.h"
#include "game/fx/fx_manager.h"
#include "game/save/bank.h"
#include "game/save/save_records.h"
#include "game/scenes/build_scenes.h"
#include "game/scenes/city_scene.h"
#include "game/ui/ui_manager.h"

namespace game {
namespace {

using Bytes = std::vector<uint8_t>;

// Little-endian builders for the expected files, written from the record layout.
void Int32(Bytes& out, int32_t v) {
  // The cast to unsigned comes before the shift, so a negative value gives its two's complement
  // bytes: -1 becomes FF FF FF FF, and 1234 (0x04D2) becomes D2 04 00 00.
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(static_cast<uint32_t>(v) >> (8 * i)));
}
void String(Bytes& out, std::string_view s) {
  out.push_back(static_cast<uint8_t>(s.size()));  // all names here are under 128 bytes
  out.insert(out.end(), s.begin(), s.end());
}
// The part shared by all three files: the header record with root id 1, header id -1 and version
// 1.0, then the library record (0x0C) with id 2. The class records below name their library by
// that 2, so the two numbers must change together.
Bytes Header() {
  Bytes b{0x00};
  Int32(b, 1);
  Int32(b, -1);
  Int32(b, 1);
  Int32(b, 0);
  b.push_back(0x0C);
  Int32(b, 2);
  String(b, kSaveLibraryName);
  return b;
}
// An array record: type 0x0F, its id, the length, element type 0x01 for Boolean, then one byte per
// value. The id must be the one that a member reference (0x09) in the class record points to.
void BoolArray(Bytes& b, int32_t id, const std::vector<bool>& values) {
  b.push_back(0x0F);
  Int32(b, id);
  Int32(b, static_cast<int32_t>(values.size()));
  b.push_back(0x01);
  for (bool v : values) b.push_back(v ? 1 : 0);
}

// The root class is object 1, the id promised by the header. A primitive member has its value
// inline, right after the library id, so this file needs no further record before the end mark
// 0x0B.
Bytes ExpectedMoney(int32_t money) {
  Bytes b = Header();
  b.push_back(0x05);
  Int32(b, 1);
  String(b, "Money");
  Int32(b, 1);
  String(b, "TotalMoney");
  b.push_back(0x00);  // primitive
  b.push_back(0x08);  // Int32
  Int32(b, 2);
  Int32(b, money);
  b.push_back(0x0B);
  return b;
}

// Unlike the money, the array is not held inline: the member holds only a reference to id 3, and
// the array record with that id follows the class record.
Bytes ExpectedProperty(const std::vector<bool>& estate) {
  Bytes b = Header();
  b.push_back(0x05);
  Int32(b, 1);
  String(b, "Property");
  Int32(b, 1);
  String(b, "RealEstate");
  b.push_back(0x07);  // primitive array
  b.push_back(0x01);  // Boolean
  Int32(b, 2);
  b.push_back(0x09);  // member reference
  Int32(b, 3);
  BoolArray(b, 3, estate);
  b.push_back(0x0B);
  return b;
}

// With two members the layout goes by column, not by member: both names, both member types (0x07),
// both element types (Boolean, then Int32), the library id, and only then the two references. The
// arrays follow as records 3 and 4 in the same order.
Bytes ExpectedGunSave(const std::vector<bool>& bought, const std::vector<int32_t>& ammo) {
  Bytes b = Header();
  b.push_back(0x05);
  Int32(b, 1);
  String(b, "GunSave");
  Int32(b, 2);
  String(b, "boughtGuns");
  String(b, "ammo");
  b.push_back(0x07);
  b.push_back(0x07);
  b.push_back(0x01);
  b.push_back(0x08);
  Int32(b, 2);
  b.push_back(0x09);
  Int32(b, 3);
  b.push_back(0x09);
  Int32(b, 4);
  BoolArray(b, 3, bought);
  b.push_back(0x0F);
  Int32(b, 4);
  Int32(b, static_cast<int32_t>(ammo.size()));
  b.push_back(0x08);
  for (int32_t v : ammo) Int32(b, v);
  b.push_back(0x0B);
  return b;
}

// The harness and its data folder last for the whole test, while the scene can be loaded several
// times. That is how a test saves, reloads and sees what the files bring back.
struct City : ::testing::Test {
  engine::testing::Harness h;
  Inventory* inventory = nullptr;
  Bank* bank = nullptr;
  Shooter* shooter = nullptr;

  City() {
    RegisterBuild(h.engine());
    Load();
  }
  // Used for the first load and for each reload. One frame runs before the instances are fetched,
  // so first-frame work is done by then. Any Weapon, GunId or dealer pointer that a test took
  // before a reload belongs to the old scene and must be fetched again.
  void Load() {
    h.engine().LoadSceneNow(kCitySceneIndex);
    h.Step();
    inventory = Inventory::Instance();
    bank = Bank::Instance();
    shooter = GameManager::Instance() != nullptr ? GameManager::Instance()->shooter.get() : nullptr;
  }
  // Leaves the city and builds it again, as a restart does.
  void Reload() { Load(); }
  // The first character of the file constant is dropped before joining. If it is a slash,
  // std::filesystem would otherwise take the name as an absolute path and discard the data folder.
  std::filesystem::path File(const char* name) const { return std::filesystem::path(h.dataFolder()) / (name + 1); }
  // A file that cannot be opened gives an empty vector, so a file that was not written fails the
  // comparison with the expected bytes.
  Bytes Read(const char* name) const {
    std::ifstream in(File(name), std::ios::binary);
    return Bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  }
  void Write(const char* name, const Bytes& bytes) const {
    std::ofstream out(File(name), std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  }
  GunId* Item(size_t i) const { return inventory->guns[i].get(); }
  // The index in the shooter's list is the id that SwitchWeaponDirectly takes; -1 means that no
  // gun has that model name.
  int GunIdOf(const std::string& model) const {
    for (size_t i = 0; i < shooter->Guns.size(); ++i) {
      if (shooter->Guns[i]->gameObject()->name == model) return static_cast<int>(i);
    }
    return -1;
  }
  // RealGuns runs parallel to the shop's guns: index i is the weapon behind shop item i, and
  // gunText[i] is its label.
  Weapon* Real(size_t i) const { return inventory->RealGuns[i].get(); }
  std::string Label(size_t i) const { return inventory->gunText[i]->text(); }
};

TEST_F(City, FirstStartWithoutFilesKeepsTheDefaults) {
  ASSERT_NE(inventory, nullptr);
  EXPECT_EQ(bank->MyMoney, 100);
  EXPECT_EQ(UIManager::Instance()->moneyText->text(), "100$");
  for (size_t i = 0; i < inventory->guns.size(); ++i) {
    EXPECT_FALSE(Item(i)->bought);
    EXPECT_TRUE(Real(i)->IsLocked);
    EXPECT_NE(Label(i), "SOLD");
  }
  EXPECT_TRUE(h.Logged("No save game for Property found"));
}

TEST_F(City, BuyingAtTheExactPriceSucceedsOneShortIsRefused) {
  GunId* pistol = Item(0);
  // One below the price is the closest refusal; the exact price that follows must succeed and
  // leave 0.
  bank->MyMoney = pistol->price - 1;
  inventory->BuyGun(pistol);
  EXPECT_FALSE(pistol->bought);
  EXPECT_EQ(UIManager::Instance()->actionText->text(), "Not Enough Gonk Bucks");
  EXPECT_EQ(bank->MyMoney, pistol->price - 1);

  bank->MyMoney = pistol->price;
  inventory->BuyGun(pistol);
  EXPECT_TRUE(pistol->bought);
  EXPECT_EQ(bank->MyMoney, 0);
  EXPECT_FALSE(Real(0)->IsLocked);
  EXPECT_EQ(Label(0), "SOLD");
  EXPECT_EQ(inventory->gunText[0]->color, inventory->soldColor);
  EXPECT_TRUE(h.Logged("Buying Gun: Pistol"));
  // A frame runs before the collider is looked up, so a removal put off until the end of the frame
  // counts too.
  h.Step();
  EXPECT_EQ(pistol->GetComponent<engine::BoxCollider>(), nullptr) << "a sold item can no longer be bought";
}

TEST_F(City, AnItemOutsideTheShopIsRefusedAndChargesNothing) {
  auto* stray = engine::GameObject::Create("Stray")->AddComponent<GunId>();
  // The price of 10 is well within the starting 100, so a refusal cannot come from lack of money.
  stray->price = 10;
  stray->bought = false;
  EXPECT_EQ(inventory->GetGunID(stray), Inventory::kNotInShop);
  EXPECT_EQ(inventory->GetGunID(nullptr), Inventory::kNotInShop);
  inventory->BuyGun(stray);
  inventory->BuyGun(nullptr);
  EXPECT_EQ(bank->MyMoney, 100);
  EXPECT_FALSE(stray->bought);
  EXPECT_TRUE(h.Logged("Buying Gun refused: the item is not in the shop"));

  inventory->gunToTry = stray;
  stray->id = 999;
  inventory->TryGun();  // no weapon 999: refused, nothing changes
  EXPECT_FALSE(stray->tempUnlock);
}

TEST_F(City, FilesHaveTheRecordLayout) {
  bank->MyMoney = 1234;
  inventory->Dealers[1]->bought = true;
  Item(2)->bought = true;
  // Reserve and magazine are saved as one sum, so 30 and 6 appear in the file as 36 at index 2.
  Real(2)->ammo = 30;
  Real(2)->loadedBullets = 6;
  inventory->SaveGameAll();

  EXPECT_EQ(Read(kMoneyFile), ExpectedMoney(1234));
  // The arrays have a fixed minimum size, 10 properties and 15 guns, whatever the scene holds.
  // Slots without a shop item stay false and 0.
  std::vector<bool> estate(10, false);
  estate[1] = true;
  EXPECT_EQ(Read(kPropertyFile), ExpectedProperty(estate));
  std::vector<bool> bought(15, false);
  bought[2] = true;
  std::vector<int32_t> ammo(15, 0);
  for (size_t i = 0; i < inventory->guns.size(); ++i) ammo[i] = Real(i)->ammo + Real(i)->loadedBullets;
  EXPECT_EQ(Read(kGunFile), ExpectedGunSave(bought, ammo));
}

TEST_F(City, SavingAllSaysWhetherEveryFileAndKeyWasWritten) {
  EXPECT_TRUE(inventory->SaveGameAll());
  EXPECT_TRUE(std::filesystem::exists(File(kGunFile)));
  EXPECT_TRUE(std::filesystem::exists(std::filesystem::path(h.dataFolder()) / "preferences.json"));

  // A folder in the way of one file or of the preferences: that part cannot be written.
  for (const std::string& blocked : {std::string(kGunFile + 1), std::string(kPropertyFile + 1),
                                    std::string("preferences.json")}) {
    // Each round blocks one target, saves, clears the way and saves again, so a failure must be
    // reported but must not stick.
    SCOPED_TRACE(blocked);
    const std::filesystem::path path = std::filesystem::path(h.dataFolder()) / blocked;
    std::filesystem::remove(path);
    std::filesystem::create_directory(path);
    // The old money file goes first; otherwise a copy from an earlier round could pass for one
    // written now.
    std::filesystem::remove(File(kMoneyFile));
    bank->MyMoney = 4321;
    engine::PlayerPrefs::SetInt("NADE", 0);  // a change for the preferences to write
    EXPECT_FALSE(inventory->SaveGameAll());
    EXPECT_EQ(Read(kMoneyFile), ExpectedMoney(4321)) << "the other files are still written";
    std::filesystem::remove(path);
    EXPECT_TRUE(inventory->SaveGameAll());
  }
}

// Twenty saved guns meet a smaller shop, and a single saved property meets several dealers.
// Reading must stop at the shorter of the two sides in both cases.
TEST_F(City, LongerAndShorterSavedArraysReadOnlyWhatFits) {
  std::vector<bool> bought(20, true);
  std::vector<int32_t> ammo(20, 7);
  Write(kGunFile, ExpectedGunSave(bought, ammo));
  Write(kPropertyFile, ExpectedProperty({true}));
  // The fixture has already loaded the scene once without these files, so they take effect only
  // with this second load.
  Reload();
  for (size_t i = 0; i < inventory->guns.size(); ++i) {
    EXPECT_TRUE(Item(i)->bought);
    EXPECT_FALSE(Real(i)->IsLocked);
    EXPECT_EQ(Label(i), "SOLD");
    EXPECT_EQ(Real(i)->ammo, 7) << "the saved total, not plus a magazine";
  }
  EXPECT_TRUE(inventory->Dealers[0]->bought);
  EXPECT_FALSE(inventory->Dealers[1]->bought) << "beyond the saved array: the scene's value";
}

TEST_F(City, ADamagedOrForeignFileKeepsTheDefaults) {
  Bytes money = ExpectedMoney(5000);
  // The last five bytes are the four of the amount and the end mark. Dropping three leaves only
  // the two low bytes of 5000.
  money.resize(money.size() - 3);  // cut short
  Write(kMoneyFile, money);
  // These bytes are a well-formed file in themselves; it is the class name, Property instead of
  // GunSave, that makes the gun decoder refuse them.
  Write(kGunFile, ExpectedProperty({true, true}));  // another record's layout
  Reload();
  ASSERT_NE(bank, nullptr);
  EXPECT_EQ(bank->MyMoney, 100);
  EXPECT_FALSE(Item(0)->bought);
  auto damaged = [this](const std::string& file) {
    int n = 0;
    // Comparing with 0 accepts only lines that begin with the message, so a mention further along
    // in a line is not counted.
    for (const auto& line : h.logLines()) n += line.text.find("Save file " + file + " is damaged") == 0 ? 1 : 0;
    return n;
  };
  EXPECT_EQ(damaged(kGunFile), 1);
  EXPECT_GE(damaged(kMoneyFile), 1) << "read at creation and again on the display's first frame";
}

TEST_F(City, CountsSurviveSavingTwiceAndReloading) {
  bank->MyMoney = 10000;
  inventory->BuyGun(Item(1));  // the shotgun
  shooter->SwitchWeaponDirectly(GunIdOf("Grenade_Rig"));
  h.Step();
  Weapon* grenades = shooter->CurrentGun.get();
  ASSERT_EQ(grenades->gameObject()->name, "Grenade_Rig");
  // Tests compare the sum of reserve and magazine, since the split between the two is not kept in
  // the save.
  const int grenadeCount = grenades->ammo + grenades->loadedBullets;
  EXPECT_EQ(grenadeCount, 6) << "a missing key reads as 6";
  // The purchase goes to the gun in hand, so the grenades must be held at this point. It also
  // costs money, which is why the balance to compare is read further down.
  inventory->BuyAmmo();
  EXPECT_EQ(grenades->ammo + grenades->loadedBullets, grenadeCount + grenades->shopAmmo);
  shooter->SwitchWeaponDirectly(Item(1)->id);  // the shotgun, bought
  h.Step();
  Weapon* shotgun = shooter->CurrentGun.get();
  // Copied to a plain number, because the weapon itself is gone once the scene is reloaded.
  const int grenadeShop = grenades->shopAmmo;
  const int shotgunTotal = shotgun->ammo + shotgun->loadedBullets;
  const int money = bank->MyMoney;

  inventory->SaveGameAll();
  // Saving must not change the live counts. If it added the magazine or the + 1 to them, the
  // second save would store a larger number than the first.
  inventory->SaveGameAll();
  EXPECT_EQ(engine::PlayerPrefs::GetInt("NADE", 0), grenadeCount + grenades->shopAmmo + 1) << "stored as count + 1";
  Reload();

  EXPECT_EQ(bank->MyMoney, money);
  EXPECT_TRUE(Item(1)->bought);
  shooter->SwitchWeaponDirectly(Item(1)->id);
  h.Step();
  EXPECT_EQ(shooter->CurrentGun->ammo + shooter->CurrentGun->loadedBullets, shotgunTotal);
  shooter->SwitchWeaponDirectly(GunIdOf("Grenade_Rig"));
  h.Step();
  EXPECT_EQ(shooter->CurrentGun->ammo + shooter->CurrentGun->loadedBullets, grenadeCount + grenadeShop);
  EXPECT_EQ(shooter->totalGrenades, grenadeCount + grenadeShop);
}

}  // namespace
}  // namespace game

namespace game {
namespace {

TEST_F(City, ABiggerShopEnlargesBothGunArrays) {
  // The scene's 4 items and these 16 make 20, above the usual 15 slots. RealGuns is left as it
  // was, so the save also has to handle items that this test gave no weapon.
  for (int i = 0; i < 16; ++i) {
    auto* extra = engine::GameObject::Create("Extra " + std::to_string(i))->AddComponent<GunId>();
    inventory->guns.emplace_back(extra);
  }
  ASSERT_EQ(inventory->guns.size(), 20u);
  inventory->SaveData();
  const Bytes file = Read(kGunFile);
  // Read back with the typed decoder rather than compared byte by byte, as only the lengths and
  // one entry matter here.
  const auto save = DecodeGunSave(file);
  ASSERT_TRUE(save.ok()) << save.error();
  EXPECT_EQ(save.value().boughtGuns.size(), 20u);
  EXPECT_EQ(save.value().ammo.size(), 20u);
  EXPECT_TRUE(save.value().boughtGuns[19]) << "extra items keep their scene value (bought)";
}

TEST_F(City, AmmunitionAndPropertyNeedTheirPriceAndShowNothingWhenShort) {
  shooter->SwitchWeaponDirectly(Item(0)->id);
  h.Step();
  Weapon* pistol = shooter->CurrentGun.get();
  const int reserve = pistol->ammo;
  // One below the price leaves the reserve as it is; the exact price adds shopAmmo and empties the
  // wallet.
  bank->MyMoney = inventory->ammoPrice - 1;
  inventory->BuyAmmo();
  EXPECT_EQ(pistol->ammo, reserve);
  bank->MyMoney = inventory->ammoPrice;
  inventory->BuyAmmo();
  EXPECT_EQ(pistol->ammo, reserve + pistol->shopAmmo);
  EXPECT_EQ(bank->MyMoney, 0);
  EXPECT_EQ(UIManager::Instance()->bulletCountText->text(),
            std::to_string(pistol->loadedBullets) + "/" + std::to_string(pistol->ammo));

  // Face the first property's sign from 5 m away.
  PropertyDealer* dealer = inventory->Dealers[0].get();
  // BuyProperty takes no argument: the property is chosen by where the player stands and looks.
  // The frame after the move lets the game notice the sign before the purchase.
  GameManager::Instance()->player->transform()->SetPosition(engine::Vector3(30, -0.3f, 25));
  h.Step();
  bank->MyMoney = dealer->price - 1;
  inventory->BuyProperty();
  EXPECT_FALSE(dealer->bought);
  bank->MyMoney = dealer->price;
  inventory->BuyProperty();
  EXPECT_TRUE(dealer->bought);
  EXPECT_EQ(bank->MyMoney, 0);
  // A sold property takes both its sign and its lock out of the scene.
  EXPECT_FALSE(dealer->gameObject()->activeSelf());
  EXPECT_FALSE(dealer->lockObject->activeSelf());
  const auto* spawnFx = FxManager::Instance()->carSpawnPs.get();
  ASSERT_NE(spawnFx, nullptr);
  EXPECT_TRUE(spawnFx->isPlaying()) << "the purchase effect plays";
  EXPECT_EQ(spawnFx->transform()->position(), dealer->transform()->position());
}

}  // namespace
}  // namespace game

namespace game {
namespace {

TEST_F(City, AnEmptyHandOfGrenadesSavesAsNone) {
  shooter->SwitchWeaponDirectly(GunIdOf("Grenade_Rig"));
  h.Step();
  Weapon* grenades = shooter->CurrentGun.get();
  // Both parts must be zero, since their sum is what gets saved: 0 + 1 is stored as 1. A key that
  // does not exist reads as 6 grenades, so an empty hand has to be stored as a value of its own.
  grenades->ammo = 0;
  grenades->loadedBullets = 0;  // the last one thrown
  inventory->SaveGameAll();
  // The fallback of -1 differs from the expected 1, so an unwritten key cannot pass.
  EXPECT_EQ(engine::PlayerPrefs::GetInt("NADE", -1), 1) << "no grenades, stored as count + 1";
  shooter->SwitchWeaponDirectly(0);  // leaving makes no grenade either
  EXPECT_EQ(shooter->totalGrenades, 0);
  Reload();
  EXPECT_EQ(shooter->totalGrenades, 0);
}

TEST_F(City, ATrialUnlocksAndHandsOverTheTriedShopGun) {
  for (size_t i = 0; i < inventory->guns.size(); ++i) {
    SCOPED_TRACE(Item(i)->gameObject()->name);
    inventory->gunToTry = Item(i);
    inventory->TryGun();
    EXPECT_TRUE(Item(i)->tempUnlock);
    EXPECT_FALSE(Real(i)->IsLocked);
    EXPECT_EQ(shooter->currGunId, Item(i)->id);
    EXPECT_EQ(shooter->CurrentGun.get(), Real(i)) << "the gun in hand is the one tried";
    // Only the items further on are checked, as the earlier ones have had their own trial in this
    // same scene.
    for (size_t other = i + 1; other < inventory->guns.size(); ++other) {
      EXPECT_TRUE(Real(other)->IsLocked) << "no other shop gun comes free";
    }
  }
}

}  // namespace
}  // namespace game
