// The display's context buttons on a bare canvas: each setter shows exactly its button,
// the buy button's price tag, and taking the waypoint off.

#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "engine/core/core.h"
#include "hud_rig.h"

namespace game {
namespace {

using testing::HudRig;
using testing::kFrame;

// Builds only the buttons a test needs on a bare canvas and calls the display's setters directly,
// with no city loaded. One table pairs each button's field with its setter and checks them all
// against each other, so a setter wired to the wrong field fails. The other tests cover the price
// tag, setters whose button is absent, and the waypoint markers shared with the hub.
struct ContextButtons : ::testing::Test, HudRig {};

TEST_F(ContextButtons, EachSetterShowsAndHidesItsOwnButton) {
  struct Case {
    const char* name;
    // A pointer to the member and not to an object, so one loop can create and read the buttons on
    // whichever UIManager the fixture built.
    engine::Ref<engine::GameObject> UIManager::*button;
    std::function<void(UIManager&, bool)> set;
  };
  const std::vector<Case> cases = {
      {"money", &UIManager::moneyButton, [](UIManager& u, bool s) { u.ShowMoneyButton(s); }},
      {"drive", &UIManager::driveButton, [](UIManager& u, bool s) { u.ShowDriveButton(s); }},
      {"ammo", &UIManager::ammoButton, [](UIManager& u, bool s) { u.ShowAmmoBuyButton(s); }},
      {"grab", &UIManager::grabBtn, [](UIManager& u, bool s) { u.ShowGrabButton(s); }},
      {"door", &UIManager::doorBtn, [](UIManager& u, bool s) { u.ShowDoorButton(s); }},
      {"garage", &UIManager::garageBtn, [](UIManager& u, bool s) { u.ShowGarageButton(s); }},
      {"interact", &UIManager::interactBtn, [](UIManager& u, bool s) { u.ShowInteractButton(s); }},
      {"boost", &UIManager::nosButton, [](UIManager& u, bool s) { u.ShowNosButton(s); }},
      {"weapon", &UIManager::weaponBuyButton, [](UIManager& u, bool s) { u.ShowWeaponBuyButton(s, false); }},
  };
  // Every button is created hidden before any setter runs, since each case inspects all of them.
  for (const Case& c : cases) Object(ui->*c.button, c.name, false);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    c.set(*ui, true);
    // Comparing addresses picks out the case's own row: that button must be showing and the other
    // eight must not.
    for (const Case& other : cases) EXPECT_EQ((ui->*other.button)->activeSelf(), &other == &c) << other.name;
    c.set(*ui, false);
    EXPECT_FALSE((ui->*c.button)->activeSelf());
  }
}

TEST_F(ContextButtons, ThePriceTagShowsUnlessTheGunIsOnTrial) {
  engine::GameObject* buy = Object(ui->weaponBuyButton, "WeaponBuyButton", false);
  // The tag is a child of the button, and the setter switches it separately from its parent.
  engine::GameObject* priceTag = engine::GameObject::Create("PriceTag", buy->transform());
  // The first argument shows the button, the second says that the gun is on trial, which hides the
  // tag.
  ui->ShowWeaponBuyButton(true, true);
  EXPECT_TRUE(buy->activeSelf());
  EXPECT_FALSE(priceTag->activeSelf()) << "a gun on trial has no price";
  ui->ShowWeaponBuyButton(true, false);
  EXPECT_TRUE(priceTag->activeSelf());
  ui->ShowWeaponBuyButton(false, true);
  EXPECT_FALSE(buy->activeSelf());
}

TEST_F(ContextButtons, SettersWithoutTheirButtonsDoNothing) {
  Object(ui->weaponBuyButton, "WeaponBuyButton", false);  // no price tag under it
  ui->ShowWeaponBuyButton(true, false);
  EXPECT_TRUE(ui->weaponBuyButton->activeSelf());
  // These buttons were never created, so their references are empty and the setters have to skip
  // them.
  ui->ShowMoneyButton(true);
  ui->ShowNosButton(true);
  ui->RemoveMarker();  // no hub, no map marker
}

TEST_F(ContextButtons, RemovingTheWaypointHidesTheWorldAndMapMarkers) {
  GameManager* hub = Hub();
  engine::GameObject* arrow = engine::GameObject::Create("WorldArrow");
  engine::GameObject* pillar = engine::GameObject::Create("WorldMarker");
  hub->worldArrow = arrow->transform();
  hub->worldMarker = pillar->transform();
  engine::RectTransform* mapMarker = Rect(ui->marker, "Marker");
  h.Step(1, kFrame);
  // The markers must be showing beforehand, or the checks after RemoveMarker would pass without it
  // doing anything.
  ASSERT_TRUE(arrow->activeSelf() && pillar->activeSelf() && mapMarker->gameObject()->activeSelf());
  ui->RemoveMarker();
  EXPECT_FALSE(arrow->activeSelf());
  EXPECT_FALSE(pillar->activeSelf());
  EXPECT_FALSE(mapMarker->gameObject()->activeSelf());
}

}  // namespace
}  // namespace game
