// The multiplayer menu's own parts on the booted game with a fake calendar: the name,
// the map ring and mode frame, the loadout with its details, and the timed rentals with
// their ribbons, in the open menu and across a restart; then the reconnect.

#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <string>

#include "engine/core/wall_clock.h"
#include "engine/storage/player_prefs.h"
#include "engine/ui/image.h"
#include "game/multiplayer/mp_menu_ui.h"
#include "game/multiplayer/region_manager.h"
#include "game/multiplayer/tree_optimizer.h"
#include "game/save/player_prefs_keys.h"
#include "game/services/ad_manager.h"
#include "game/services/bad_word_filter.h"
#include "tests/game/customisation/store_rig.h"
#include "tests/game/multiplayer/match_rig.h"

namespace game::testing {
namespace {

using engine::PlayerPrefs;

// Gun ids of the match table the cases use.
constexpr int kRifle = 1, kGrenade = 2, kSniper = 4, kPistol = 6, kShotgun = 7, kRevolver = 9, kBoogie = 10,
              kKnife = 14;
constexpr int64_t kStart = 1798464673;  // 2026-12-28T13:31:13Z

// Every case boots a rig of its own on a clock it controls. The helpers fetch the menu, its
// rentals and the items anew on each call and keep nothing, so a case may call Enter and go on
// using them.
class Menu : public ::testing::Test {
 protected:
  Menu() {
    // Set before the rig is built, because the first boot already stamps expiries from this clock.
    // The member now has its initial value by the time this body runs.
    engine::WallClock::SetSource([this] { return now; });
    rig = std::make_unique<StoreRig>();
  }
  // The source reads a member through this, so it is taken away before the fixture's members go.
  ~Menu() override { engine::WallClock::SetSource({}); }

  MPMenuUI& menu() { return rig->menu(); }
  TreeOptimizer& rentals() { return *menu().to.get(); }
  // The gun id is the index into the trees, with no check here, so a case must pass an id the
  // table has.
  engine::Transform* Item(int id) { return rentals().trees[static_cast<size_t>(id)].get(); }
  /// The ribbon text on item `id`, empty without a ribbon.
  std::string Ribbon(int id) {
    engine::Transform* item = Item(id);
    for (engine::Transform* child : item->children()) {
      // The name is compared as a prefix, so a suffix such as "(Clone)" does not matter. The first
      // match wins: while a replaced ribbon still hangs on the item, the text may be the old
      // one's.
      if (child->gameObject()->name.find(rentals().Laalpatti) == 0 && child->childCount() > 0) {
        return child->GetChild(0)->gameObject()->GetComponent<engine::Text>()->text();
      }
    }
    return {};
  }
  /// Views `id` in `slot` and watches the rental video to its end.
  void Rent(int id, int slot) {
    // Selecting only puts the gun in view. "Unlock" on the button means it is not available yet,
    // UpdateUI then presses that button and arms the gun gift, and TestReward pays it out. A
    // failed ASSERT leaves just this helper, so callers check the stored slot afterwards.
    switch (slot) {
      case 0: menu().SelectPrimaryWeapon(id); break;
      case 1: menu().SelectSecondaryWeapon(id); break;
      case 2: menu().SelectGrenadeWeapon(id); break;
      default: menu().SelectMeleeWeapon(id); break;
    }
    ASSERT_EQ(menu().gunSelect->text(), "Unlock");
    menu().UpdateUI();
    ASSERT_EQ(AdManager::Instance()->ArmedGift(), RewardGift::MPGun);
    AdManager::Instance()->TestReward();
  }
  /// Runs the menu's countdown once (it ticks every second of game time).
  void Tick() { rig->b.h.Step(110, kFrame); }

  // Moves only when a case changes it. Tick advances game time but not this, so a ribbon's text
  // can be worked out to the second.
  int64_t now = kStart;
  std::unique_ptr<StoreRig> rig;
};

TEST_F(Menu, AFirstVisitIsAGonkAndTheConfirmedNameIsFiltered) {
  const std::string first = menu().namefield->text();
  // Finding the word at position 0 is a prefix test. The rest from the fifth character on must be
  // a number, from 0 to 998.
  ASSERT_EQ(first.rfind("Gonk", 0), 0u) << first;
  const int number = std::stoi(first.substr(4));
  EXPECT_GE(number, 0);
  EXPECT_LT(number, 999);

  // A name of nothing but spaces counts as no name and gets the stock one.
  menu().namefield->SetText("   ");
  menu().SetPhotonName();
  EXPECT_EQ(PlayerPrefs::GetString(MyPlayerPrefs::myName), "Lazy Gonk");

  const std::string bad(BadWordFilter::badWords()[0]);
  menu().namefield->SetText("sir " + bad);
  menu().SetPhotonName();
  const std::string stored = PlayerPrefs::GetString(MyPlayerPrefs::myName);
  EXPECT_EQ(menu().namefield->text(), stored);
  // The name is stored in capitals, so "sir " comes back as "SIR ", and the field shows the same
  // text as the store.
  EXPECT_EQ(stored.rfind("SIR ", 0), 0u) << stored;
  EXPECT_EQ(stored.find(bad), std::string::npos);
  // Entering again shows that the name is read back from the store and not drawn anew.
  rig->Enter();
  EXPECT_EQ(menu().namefield->text(), stored);
}

TEST_F(Menu, TheMapRingAndTheModeFrameSitUnderTheChoice) {
  const struct {
    int map;
    // The rows run in order on one menu. Id 7 names no map, and the ring is then found at 485,
    // where map 2 had put it.
    float x;
  } maps[] = {{0, 23.0f}, {1, 252.0f}, {2, 485.0f}, {7, 485.0f}};
  for (const auto& c : maps) {
    menu().SelectMap(c.map);
    EXPECT_EQ(menu().mapRing->anchoredPosition(), engine::Vector2(c.x, 132.0f)) << c.map;
  }
  menu().SelectGameMode(1);
  EXPECT_EQ(menu().mode_selection_frame->anchoredPosition(), engine::Vector2(15.0f, 125.0f));
  menu().SelectGameMode(2);
  EXPECT_EQ(menu().mode_selection_frame->anchoredPosition(), engine::Vector2(15.0f, 0.0f));
  EXPECT_EQ(menu().game_mode, 2);
}

TEST_F(Menu, TheFirstFrameEquipsTheFourStoredSlotsAndOnlyTheFreeGunsAreAvailable) {
  const struct {
    const char* key;
    int id;
    // A pointer to the member lets one loop compare both the stored id and the running copy in
    // ProgressManager.
    int ProgressManager::*field;
  } slots[] = {{MyPlayerPrefs::primaryGun, kRifle, &ProgressManager::primaryWeapon},
               {MyPlayerPrefs::secondaryGun, kPistol, &ProgressManager::secondaryWeapon},
               {MyPlayerPrefs::grenadesMP, kGrenade, &ProgressManager::grenadeWeapon},
               {MyPlayerPrefs::meleeGun, 0, &ProgressManager::meleeWeapon}};
  for (const auto& s : slots) {
    // The fallback of -1 tells a key that was never written from the melee slot's real id 0.
    EXPECT_EQ(PlayerPrefs::GetInt(s.key, -1), s.id) << s.key;
    EXPECT_EQ(ProgressManager::Instance()->*s.field, s.id) << s.key;
  }
  const engine::Image* picture = Item(kRifle)->GetChild(0)->gameObject()->GetComponent<engine::Image>();
  EXPECT_EQ(menu().primaryGunImg->sprite.name, picture->sprite.name);
  EXPECT_EQ(Ribbon(kRifle), "Available");
  EXPECT_EQ(Ribbon(kPistol), "Available");
  // The free rifle has an expiry too, three days (259200 s) after the first start, yet its ribbon
  // says "Available" and shows no countdown.
  EXPECT_EQ(PlayerPrefs::GetString(TreeOptimizer::ExpiryKey(kRifle)), engine::WallClock::FormatUtc(kStart + 3 * 86400));
  EXPECT_TRUE(rentals().IsAvailable(kPistol));
  EXPECT_FALSE(rentals().IsAvailable(kRevolver));
  EXPECT_EQ(Ribbon(kRevolver), "");
}

TEST_F(Menu, TheDetailsReadTheWeaponAndItsOwnReloadClip) {
  menu().SelectPrimaryWeapon(kShotgun);
  ASSERT_TRUE(menu().gunDetails->activeSelf());
  const char* expected[6] = {"Shotgun", "ShotGun", "96", "0.9", "6", "1.2 s"};
  for (size_t i = 0; i < 6; ++i) EXPECT_EQ(menu().gunTexts[i]->text(), expected[i]) << i;
  EXPECT_EQ(menu().gunSelect->text(), "Unlock");
  // viewRing marks the gun being looked at, while gunRing marks the equipped one. Looking at a
  // locked gun moves only the first question of what is shown, not what is stored.
  EXPECT_EQ(menu().viewRing->parent(), Item(kShotgun));
  // The menu's own animator yields no clip, so the 1.2 s above cannot have been read from it.
  EXPECT_EQ(MPMenuUI::GetAnimationLength(menu().anim.get()), "clip not found");
}

TEST_F(Menu, TheSelectButtonOnAnEquippedGunDoesNothing) {
  const struct {
    int slot, id;
    const char* label;
  } cases[] = {{0, kRifle, "Selected primary"}, {1, kPistol, "Selected secondary"}};
  for (const auto& c : cases) {
    if (c.slot == 0) menu().SelectPrimaryWeapon(c.id);
    if (c.slot == 1) menu().SelectSecondaryWeapon(c.id);
    EXPECT_EQ(menu().gunSelect->text(), c.label);
    menu().UpdateUI();
    // For a locked gun the same press arms the rental gift, as Rent relies on. Here nothing may be
    // armed and both stored slots must stay as they were.
    EXPECT_EQ(AdManager::Instance()->ArmedGift(), 0) << c.label;
    EXPECT_EQ(PlayerPrefs::GetInt(MyPlayerPrefs::primaryGun), kRifle);
    EXPECT_EQ(PlayerPrefs::GetInt(MyPlayerPrefs::secondaryGun), kPistol);
  }
}

TEST_F(Menu, ARentalCountsDownOnItsRibbonAndIsTakenOffWhenItEnds) {
  Rent(kRevolver, 1);
  EXPECT_EQ(PlayerPrefs::GetInt(TreeOptimizer::FlagKey(kRevolver)), 1);
  // The expiry is stored as a moment, not as a remaining time: half an hour after the grant.
  EXPECT_EQ(PlayerPrefs::GetString(TreeOptimizer::ExpiryKey(kRevolver)),
            engine::WallClock::FormatUtc(kStart + 30 * 60));
  EXPECT_EQ(PlayerPrefs::GetInt(MyPlayerPrefs::secondaryGun), kRevolver);
  EXPECT_EQ(menu().gunRing->parent(), Item(kRevolver));
  EXPECT_EQ(Ribbon(kRevolver), "00:30:00");
  // 1800 s less 70 s leaves 1730 s, which is 28 minutes and 50 seconds.
  now += 70;
  Tick();
  EXPECT_EQ(Ribbon(kRevolver), "00:28:50");

  // Exactly at the expiry, with zero seconds left, the rental is already over.
  now = kStart + 30 * 60;
  Tick();
  EXPECT_EQ(Ribbon(kRevolver), "");
  EXPECT_FALSE(rentals().IsAvailable(kRevolver));
  EXPECT_EQ(PlayerPrefs::GetInt(MyPlayerPrefs::secondaryGun), kPistol);
  EXPECT_EQ(ProgressManager::Instance()->secondaryWeapon, kPistol);
  // The details follow the slot back to its default, so they no longer describe the gun that was
  // taken off.
  EXPECT_EQ(menu().gunTexts[0]->text(), "Pistol");
  // The stored flag waits for the next start, which clears it.
  EXPECT_EQ(PlayerPrefs::GetInt(TreeOptimizer::FlagKey(kRevolver)), 1);
  rig->Enter();
  EXPECT_EQ(PlayerPrefs::GetInt(TreeOptimizer::FlagKey(kRevolver)), 0);
  EXPECT_TRUE(rig->b.h.Logged("9 Revolveris locked again"));
}

TEST_F(Menu, ARentalOutlivesARestartWithItsTimeLeft) {
  Rent(kSniper, 0);
  // 25 of the 30 minutes pass before the restart. As the stored expiry is absolute, that time
  // counts and five minutes remain.
  now += 25 * 60;
  rig->Enter();
  EXPECT_TRUE(rentals().IsAvailable(kSniper));
  EXPECT_EQ(PlayerPrefs::GetInt(MyPlayerPrefs::primaryGun), kSniper);
  EXPECT_EQ(Ribbon(kSniper), "00:05:00");
  menu().SelectPrimaryWeapon(kSniper);
  // The label shows that the restart put the rented gun back in its slot; a gun that had lapsed
  // would read "Unlock".
  EXPECT_EQ(menu().gunSelect->text(), "Selected primary");
}

// Whatever slot an expired rental is equipped in goes back to that slot's default, in
// the running countdown and at the next start.
TEST_F(Menu, AnExpiredRentalLeavesEverySlotForItsDefault) {
  const struct {
    int slot, id;
    const char* key;
    int fallback;
  } cases[] = {{0, kSniper, MyPlayerPrefs::primaryGun, kRifle},
               {1, kRevolver, MyPlayerPrefs::secondaryGun, kPistol},
               {2, kBoogie, MyPlayerPrefs::grenadesMP, kGrenade},
               {3, kKnife, MyPlayerPrefs::meleeGun, 0}};
  for (const auto& c : cases) {
    Rent(c.id, c.slot);
    ASSERT_EQ(PlayerPrefs::GetInt(c.key), c.id);
  }
  // A day is far beyond the half hour of all four rentals but within the rifle's three days, so
  // its slot has an available gun to fall back to. One countdown must clear all four.
  now += 24 * 3600;
  Tick();
  for (const auto& c : cases) EXPECT_EQ(PlayerPrefs::GetInt(c.key), c.fallback) << "countdown " << c.key;

  // Equipped again behind the menu's back, then found expired at the start.
  for (const auto& c : cases) PlayerPrefs::SetInt(c.key, c.id);
  // The countdown left the flags at 1, so this start meets rentals that are flagged, equipped and
  // expired at once, and has to clear flag and slot together.
  rig->Enter();
  for (const auto& c : cases) {
    EXPECT_EQ(PlayerPrefs::GetInt(c.key), c.fallback) << "start " << c.key;
    EXPECT_EQ(PlayerPrefs::GetInt(TreeOptimizer::FlagKey(c.id)), 0) << c.key;
  }
  EXPECT_EQ(ProgressManager::Instance()->meleeWeapon, 0);
  EXPECT_EQ(ProgressManager::Instance()->grenadeWeapon, kGrenade);
}

// The expiry is one fixed UTC text; a missing or unreadable one is an expired rental.
TEST_F(Menu, AnUnreadableExpiryCountsAsExpired) {
  // Null stands for a key that is absent. The fourth text is the clock's own moment in another
  // format, and the last has the right shape but an hour of 25.
  const char* texts[] = {nullptr, "", "garbage", "12/28/2026 1:31:13 PM", "2026-12-28T25:00:00Z"};
  for (const char* text : texts) {
    // Each start clears the flag and the slot, so both are set again for every text; otherwise the
    // later rows would pass without testing anything.
    PlayerPrefs::SetInt(TreeOptimizer::FlagKey(kRevolver), 1);
    PlayerPrefs::DeleteKey(TreeOptimizer::ExpiryKey(kRevolver));
    if (text != nullptr) PlayerPrefs::SetString(TreeOptimizer::ExpiryKey(kRevolver), text);
    PlayerPrefs::SetInt(MyPlayerPrefs::secondaryGun, kRevolver);
    rig->Enter();
    const std::string what = text != nullptr ? text : "(missing)";
    EXPECT_FALSE(rentals().IsAvailable(kRevolver)) << what;
    EXPECT_EQ(PlayerPrefs::GetInt(TreeOptimizer::FlagKey(kRevolver)), 0) << what;
    EXPECT_EQ(PlayerPrefs::GetInt(MyPlayerPrefs::secondaryGun), kPistol) << what;
  }
}

TEST_F(Menu, AGrantGivenTwiceKeepsOneRibbonAndAStoredIdOutsideTheTableIsTheDefault) {
  menu().SelectPrimaryWeapon(kShotgun);
  // Grants the gun in view directly, without a video, so the selection above decides which item
  // gets the ribbon.
  menu().GetNewHat();
  menu().GetNewHat();
  rig->b.h.Step(1, kFrame);  // the replaced ribbon goes at the frame's end
  int ribbons = 0;
  for (engine::Transform* child : Item(kShotgun)->children())
    ribbons += child->gameObject()->name.find(rentals().Laalpatti) == 0 ? 1 : 0;
  EXPECT_EQ(ribbons, 1);
  EXPECT_EQ(Ribbon(kShotgun), "00:30:00");

  // One id is past the table's end and one is negative; both must be replaced in the store before
  // they are used as an index.
  PlayerPrefs::SetInt(MyPlayerPrefs::primaryGun, 999);
  PlayerPrefs::SetInt(MyPlayerPrefs::meleeGun, -4);
  rig->Enter();
  EXPECT_EQ(PlayerPrefs::GetInt(MyPlayerPrefs::primaryGun), kRifle);
  EXPECT_EQ(PlayerPrefs::GetInt(MyPlayerPrefs::meleeGun), 0);
}

TEST(MenuRentals, TimeLeftShowsHoursMinutesAndSecondsWithoutDays) {
  const struct {
    int64_t seconds;
    const char* text;
  } cases[] = {
      {26 * 3600, "02:00:00"}, {59, "00:00:59"}, {3 * 86400 + 3661, "01:01:01"}, {-5, "00:00:00"}, {0, "00:00:00"}};
  for (const auto& c : cases) EXPECT_EQ(TreeOptimizer::TimeLeftText(c.seconds), c.text) << c.seconds;
}

TEST_F(Menu, TheChestVideoUnlocksAnItemThroughTheMenu) {
  menu().OpenChest();
  // The reward goes to whichever gift is armed, so this must be the chest's and not the gun
  // rental's.
  ASSERT_EQ(AdManager::Instance()->ArmedGift(), RewardGift::Vucco);
  AdManager::Instance()->TestReward();
  EXPECT_TRUE(rig->b.h.Logged("giving item"));
}

// Pressing reconnect again while a connection is on its way neither connects twice nor
// runs a second set of dots, and the failure stops them.
TEST(MenuReconnect, RetriesShareOneConnectionAndTheFailureStopsTheDots) {
  // Declared before the rig so that it outlives it. It holds the port and stays mute, which makes
  // an attempt last until the timeout.
  const SilentPort silent;
  MatchRig rig(1);
  MatchRig::Game& a = rig[0];
  ASSERT_TRUE(rig.Connect(0));
  MPMenuUI& menu = *a.menu();
  // From now on every region is one that never answers.
  {
    // The inner block closes the stream, so the file is complete before a game reads it.
    std::ofstream regions(a.harness->dataFolder() + "/regions.txt");
    for (const char* code : PhotonManager::kRegionCodes) regions << code << " 127.0.0.1:" << silent.port() << "\n";
  }
  // Drops the regions already held, so the next connection has to take the rewritten ones.
  a.photon().clientSettings.regions = {};
  rig.With(0, [&] { a.photon().DisconnectFromPhoton(); });
  ASSERT_TRUE(rig.PumpUntil([&] { return menu.disconnectWIndow->activeSelf(); }, 200));
  const std::string line = "PhotonManager: connecting to region \"eu\"";
  // Connections logged earlier are counted first, so only the increase matters below.
  const int connects = a.harness->LogCount(line);
  rig.With(0, [&] { menu.TryReconnecting(); });
  // Five rounds are 0.1 s, well within the rig's one-second timeout, so the second press falls
  // into the running attempt.
  rig.Pump(5);
  rig.With(0, [&] { menu.TryReconnecting(); });
  EXPECT_EQ(a.harness->LogCount(line), connects + 1);
  EXPECT_TRUE(a.photon().IsConnecting());
  const int dots = menu.dots;
  rig.Pump(16);  // 0.32 s: one step of one set of dots
  // The dots go 1, 2, 3 and back to 1: from 3, 3 % 3 + 1 gives 1. A second set would have moved
  // them two steps.
  EXPECT_EQ(menu.dots, dots % 3 + 1);
  ASSERT_TRUE(rig.PumpUntil([&] { return !a.photon().IsConnecting(); }, 400));
  rig.Pump(2);
  EXPECT_FALSE(menu.IsInvoking("AnimateConnectingText"));
  EXPECT_TRUE(menu.disconnectWIndow->activeSelf());
  EXPECT_FALSE(a.client().IsConnected());
  const std::string shown = menu.connectingTxt->text();
  // A whole second would hold several steps of the dots, so an unchanged text proves they have
  // stopped.
  rig.Pump(50);
  EXPECT_EQ(menu.connectingTxt->text(), shown);
}

}  // namespace
}  // namespace game::testing
