// The costume store in the multiplayer menu: building the buttons with their locks,
// wearing and refusing items, the video prize, and the costume file across a restart.

#include "game/customisation/character_customiser.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "engine/core/random.h"
#include "engine/testing/harness.h"
#include "game/save/save_records.h"
#include "log_has.h"
#include "store_rig.h"

namespace game::testing {
namespace {

TEST(CostumeStore, FirstStartHasNoFileAndBuildsTheButtonsWithTheirLocks) {
  StoreRig rig;
  EXPECT_TRUE(rig.b.h.Logged("No animations found"));
  EXPECT_TRUE(rig.b.h.Logged("Making Le Vucco"));
  EXPECT_EQ(rig.costume(), Costume{});
  CharacterCustomiser& store = rig.store();
  // At least 43, since hat 42 is looked up below and the numbering starts at 0.
  ASSERT_GE(store.HatsPanel->childCount(), 43);
  EXPECT_EQ(store.GlassesPanel->childCount(), 8);
  EXPECT_EQ(store.FacialHairPanel->childCount(), 8);
  EXPECT_EQ(engine::PlayerPrefs::GetInt("hw42"), 1);
  EXPECT_FALSE(StoreRig::Locked(rig.Button(store.HatsPanel, 42)));  // hat 42 is never locked
  EXPECT_FALSE(StoreRig::Locked(rig.Button(store.HatsPanel, 0)));
  EXPECT_TRUE(StoreRig::Locked(rig.Button(store.HatsPanel, 1)));
  EXPECT_TRUE(StoreRig::Locked(rig.Button(store.GlassesPanel, 7)));
  // The private copy of the template is the one in use, out of view.
  EXPECT_FLOAT_EQ(store.gonkTemplate->transform()->position().y, 100.0f);
  // The stored costume is on: item 0 of each kind.
  EXPECT_EQ(StoreRig::Worn(store.gonkHead), "Hat 0(Clone)");
  EXPECT_FALSE(rig.HasFile());
}

TEST(CostumeStore, ClosingWritesTheFileAndARestartGivesTheEightIdsBack) {
  StoreRig rig;
  // A key is the kind's prefix followed by the item number; the value 1 means unlocked. The items
  // worn below need this, as a locked one is refused.
  for (const char* key : {"hw5", "ew3", "fh2"}) engine::PlayerPrefs::SetInt(key, 1);
  rig.Enter();  // the locks as now stored
  MPMenuUI& menu = rig.menu();
  CharacterCustomiser& store = rig.store();
  menu.OpenVucco(true);
  store.WearHat(5);
  store.WearGlasses(3);
  store.WearFacialHear(2);
  store.ChangeSkin(4);
  store.WearShirt(7);
  store.WearPant(2);
  store.WearShoes(9);
  rig.costume().beardId = 3;  // carried, never changed by the store
  // In the order hat, glasses, facial hair, beard, skin, shirt, trousers, shoes.
  const Costume dressed{5, 3, 2, 3, 4, 7, 2, 9};
  EXPECT_EQ(rig.costume(), dressed);
  // Changes the outfit but must leave the beard alone. The known items are put on again
  // afterwards, so that what the file holds can be compared.
  store.RandomiseMe();
  EXPECT_EQ(rig.costume().beardId, 3);
  store.WearHat(5);
  store.WearGlasses(3);
  store.WearFacialHear(2);
  store.ChangeSkin(4);
  store.WearShirt(7);
  store.WearPant(2);
  store.WearShoes(9);
  menu.OpenVucco(false);
  ASSERT_TRUE(rig.HasFile());
  EXPECT_TRUE(rig.b.h.Logged("made a new one"));

  // Wipes the costume in memory, so the values after the next entry can only have come from the
  // file.
  rig.costume() = Costume{};
  rig.Enter();
  EXPECT_EQ(rig.costume(), dressed);
  EXPECT_EQ(StoreRig::Worn(rig.store().gonkHead), "Hat 5(Clone)");
  // The ring marks the last thing put on: facial hair 2, three first children under child 9.
  EXPECT_EQ(rig.store().SelectedRing->parent(),
            rig.store().transform()->GetChild(0)->GetChild(9)->GetChild(0)->GetChild(0)->GetChild(0)->GetChild(2));
  // The second close finds a file already there and takes the other path, logged as "Exists" where
  // the first logged "made a new one".
  rig.menu().OpenVucco(true);
  rig.menu().OpenVucco(false);
  EXPECT_TRUE(rig.b.h.Logged("Exists"));
}

// One content for the costume file, the costume expected after entering with it, and a piece of
// the message it must log.
struct FileCase {
  const char* name;
  std::vector<uint8_t> bytes;
  Costume expected;
  const char* logged;
};

TEST(CostumeStore, AFileThatDoesNotDecodeOrHoldsIdsOutsideTheListsIsSafe) {
  // Differs from a default costume, so a damaged file that reset the costume would be told apart
  // from one that left it alone.
  const Costume before{0, 0, 0, 1, 2, 3, 4, 5};
  std::vector<uint8_t> good = EncodeCostume(CostumeRecord{{0, 0, 0, 1, 2, 3, 4, 5}});
  std::vector<uint8_t> cut(good.begin(), good.begin() + static_cast<long>(good.size() / 2));
  // In the "ids" case the facial hair id 8 is the nearest miss: the panel has 8 items, numbered 0
  // to 7. The negative ids test the lower end and 999 lies far beyond the upper one.
  const FileCase cases[] = {
      {"cut", cut, before, "damaged"},
      {"garbage", {1, 2, 3, 4, 5, 6, 7}, before, "damaged"},
      // Every id out of its list: item 0 worn and stored; the beard is carried as it is.
      {"ids", EncodeCostume(CostumeRecord{{999, -1, 8, 77, 6, 10, 999, -5}}), Costume{0, 0, 0, 77, 0, 0, 0, 0},
       "is not in the list"},
  };
  for (const FileCase& c : cases) {
    SCOPED_TRACE(c.name);
    StoreRig rig;
    rig.costume() = before;
    ASSERT_TRUE(engine::WriteFileAtomic(rig.folder(), CharacterCustomiser::FileName(), c.bytes));
    // Cleared after the rig has started, so the message looked for below comes from reading this
    // file.
    rig.b.h.ClearLog();
    rig.Enter();
    EXPECT_EQ(rig.costume(), c.expected);
    EXPECT_TRUE(LogHas(rig.b.h, c.logged));
    EXPECT_EQ(StoreRig::Worn(rig.store().gonkHead), "Hat 0(Clone)");
  }
}

TEST(CostumeStore, ALockedGlassesButtonPlaysTheErrorAndKeepsTheGlasses) {
  StoreRig rig;
  engine::PlayerPrefs::SetInt("ew2", 1);
  rig.Enter();
  rig.menu().OpenVucco(true);
  CharacterCustomiser& store = rig.store();
  store.WearGlasses(2);
  ASSERT_EQ(rig.costume().eyewearId, 2);
  // The sound must be silent before the press; otherwise the check after it could pass on a sound
  // already playing.
  rig.b.h.Step(60, kFrame);
  ASSERT_FALSE(rig.Plays(store.error));
  // A press on the locked button itself.
  engine::Button* locked = rig.Button(store.GlassesPanel, 5)->gameObject()->GetComponent<engine::Button>();
  ASSERT_NE(locked, nullptr);
  locked->onClick.Invoke();
  EXPECT_TRUE(rig.b.h.Logged("item is locked"));
  EXPECT_TRUE(rig.Plays(store.error));
  EXPECT_EQ(rig.costume().eyewearId, 2);
  EXPECT_EQ(StoreRig::Worn(store.gonkGlasses), "Glasses 2(Clone)");
}

TEST(CostumeStore, PrizesAreNeverItemZeroAndAnOwnedPrizeUnlocksNothing) {
  StoreRig rig;
  CharacterCustomiser& store = rig.store();
  const std::pair<const char*, engine::Ref<engine::Transform>> kinds[] = {
      {"hw", store.HatsPanel}, {"ew", store.GlassesPanel}, {"fh", store.FacialHairPanel}};
  // Collects the keys of all items now unlocked, in all three kinds. Comparing the sets before and
  // after a draw shows what the draw changed.
  auto unlocked = [&] {
    std::set<std::string> keys;
    for (const auto& [prefix, panel] : kinds) {
      for (int n = 0; n < panel->childCount(); ++n) {
        if (!CharacterCustomiser::IsLocked(prefix, n)) keys.insert(prefix + std::to_string(n));
      }
    }
    return keys;
  };
  std::set<std::string> before = unlocked();
  int repeats = 0;
  for (int draw = 0; draw < 120; ++draw) {
    store.UnlockVuccoItem();
    const std::set<std::string> after = unlocked();
    // A draw adds one key, or none when the prize is already owned.
    ASSERT_LE(after.size(), before.size() + 1);
    const std::string prize = store.prizeName->text();
    // The space keeps numbers such as 10 or 20 from matching: only an item number that begins with
    // 0 does.
    EXPECT_EQ(prize.find(" 0"), std::string::npos) << prize;
    if (after.size() == before.size()) ++repeats;
    // What is unlocked has lost its lock icon.
    for (const auto& [prefix, panel] : kinds) {
      for (int n = 1; n < panel->childCount(); ++n) {
        EXPECT_EQ(StoreRig::Locked(panel->GetChild(n)), CharacterCustomiser::IsLocked(prefix, n)) << prefix << n;
      }
    }
    before = after;
  }
  // At most 56 draws can unlock something new, so at least 64 of the 120 must repeat. The check
  // holds for any random sequence.
  EXPECT_GT(repeats, 0);  // 120 draws over 56 prizes repeat some
  EXPECT_TRUE(store.prizeImage->transform()->parent()->parent()->gameObject()->activeSelf());
}

TEST(CostumeStore, ACategoryWithOnlyItemZeroGivesNoPrize) {
  engine::testing::Harness h;
  auto* store = engine::GameObject::Create("Store")->AddComponent<CharacterCustomiser>();
  // Each panel gets a single child, item 0, which is never a prize, so whichever kind is drawn has
  // nothing to give.
  for (auto* panel : {&store->HatsPanel, &store->GlassesPanel, &store->FacialHairPanel}) {
    engine::GameObject* holder = engine::GameObject::Create("Panel", store->transform());
    engine::GameObject::Create("Item 0", holder->transform());
    *panel = holder->transform();
  }
  store->UnlockVuccoItem();
  EXPECT_TRUE(LogHas(h, "beyond item 0"));
  // Neither item 0 nor the absent item 1 may leave a key behind, so a failed draw stores nothing.
  for (const char* key : {"hw0", "hw1", "ew0", "ew1", "fh0", "fh1"}) EXPECT_FALSE(engine::PlayerPrefs::HasKey(key)) << key;
}

TEST(CostumeStore, TheChestVideoGivesAnItem) {
  StoreRig rig;
  rig.menu().GiveVuccoItem();
  EXPECT_TRUE(rig.b.h.Logged("giving item"));
  EXPECT_TRUE(rig.Plays(rig.store().omg));
}

}  // namespace
}  // namespace game::testing
