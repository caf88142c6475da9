// The context probe on the booted city: which buttons the display offers for what is in
// view with what in hand, the view and focus rays, and the probe while a body is held.

#include "game/weapons/grabber.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "engine/core/core.h"
#include "engine/physics/spring_joint.h"
#include "game/weapons/gun_id.h"
#include "tests/game/weapons/city_view.h"

namespace game {
namespace {

using testing::kViewFrame;
using testing::kHands;
using testing::kRevolver;
using testing::kGrenade;
using testing::kMoneyGrenade;
// Not an index into the gun list. Hold() turns it into an empty CurrentGun, the state of having no
// weapon at all.
constexpr int kNoGun = -1;

/// The context buttons as the player sees them.
struct Buttons {
  // Everything defaults to false, so an expected value names just the buttons that should show,
  // and the whole set is compared at once. A button that shows unasked fails a case as surely as
  // one that is missing.
  bool money = false, weapon = false, priceTag = false, ammo = false, grab = false, door = false, garage = false,
       interact = false;
  bool operator==(const Buttons&) const = default;
};

// Googletest prints both sides of a failed comparison with this. It has to stay in the same
// namespace as Buttons to be found.
std::ostream& operator<<(std::ostream& out, const Buttons& b) {
  return out << "money " << b.money << " weapon " << b.weapon << " priceTag " << b.priceTag << " ammo " << b.ammo
             << " grab " << b.grab << " door " << b.door << " garage " << b.garage << " interact " << b.interact;
}

// A button that isn't there counts as hidden. Only the button's own flag is read, not whether its
// parents are active.
bool Shown(const engine::Ref<engine::GameObject>& button) { return button && button->activeSelf(); }

struct Probe : ::testing::Test, testing::CityView {
  void SetUp() override { ASSERT_TRUE(Ready()); }

  Buttons Read() const {
    Buttons b;
    b.money = Shown(ui->moneyButton);
    b.weapon = Shown(ui->weaponBuyButton);
    const engine::Transform* buy = ui->weaponBuyButton ? ui->weaponBuyButton->transform() : nullptr;
    // The price tag is the buy button's first child. It keeps its own active flag while the button
    // is hidden, so it counts only when the button shows too.
    b.priceTag = b.weapon && buy != nullptr && buy->childCount() > 0 && buy->GetChild(0)->gameObject()->activeSelf();
    b.ammo = Shown(ui->ammoButton);
    b.grab = Shown(ui->grabBtn);
    b.door = Shown(ui->doorBtn);
    b.garage = Shown(ui->garageBtn);
    b.interact = Shown(ui->interactBtn);
    return b;
  }
  /// Every context button up, so that a look that offers nothing must hide them.
  void ShowAll() {
    // Takes the addresses of the references, so the list copies none of them, and skips buttons
    // that aren't there.
    for (auto* button : {&ui->moneyButton, &ui->weaponBuyButton, &ui->ammoButton, &ui->grabBtn, &ui->doorBtn,
                         &ui->garageBtn, &ui->interactBtn}) {
      if (engine::GameObject* b = button->get()) b->SetActive(true);
    }
  }
  // Doesn't wait, so the caller has to run the game on before reading the buttons.
  void Hold(int gunId) {
    if (gunId == kNoGun) {
      shooter->CurrentGun = nullptr;
    } else {
      shooter->SwitchWeaponDirectly(gunId);
    }
  }
};

TEST_F(Probe, OffersTheButtonsOfWhatIsInViewForWhatIsInHand) {
  struct Case {
    const char* what;
    int gun;
    const char* tag;
    const char* name = "Thing";
    // Three states: empty puts no GunId on the prop, false adds one for a gun still to be paid
    // for, and true adds one with tempUnlock set, which hides the price tag.
    std::optional<bool> onTrial = std::nullopt;  // the hit carries a gun id
    Buttons expected{};
  };
  const std::vector<Case> cases = {
      {"a crate with the bare hands", kHands, "Phzx", "Crate", {}, {.grab = true}},
      {"a person with the money gun", kMoneyGrenade, "NPC", "Walker", {}, {.grab = true}},
      {"a crate with a gun in hand", kRevolver, "Phzx", "Crate", {}, {}},
      {"a person with a grenade in hand", kGrenade, "NPC", "Walker", {}, {}},
      {"a money ball with the bare hands", kHands, "Phzx", "CMO(Clone)", {}, {.money = true}},
      {"money lying about", kRevolver, "Money", "Cash", {}, {.money = true}},
      {"a gun for sale", kHands, "WPN", "Stand", false, {.weapon = true, .priceTag = true}},
      {"a gun on trial", kHands, "WPN", "Stand", true, {.weapon = true}},
      {"a gun stand without a gun id", kHands, "WPN", "Stand", {}, {.weapon = true, .priceTag = true}},
      {"a gun stand with nothing in hand", kNoGun, "WPN", "Stand", false, {.weapon = true, .priceTag = true}},
      {"ammunition with a gun", kRevolver, "Ammo", "Box", {}, {.ammo = true}},
      {"ammunition with the bare hands", kHands, "Ammo", "Box", {}, {}},
      {"ammunition with a grenade", kGrenade, "Ammo", "Box", {}, {}},
      {"ammunition with nothing in hand", kNoGun, "Ammo", "Box", {}, {}},
      {"grenades with a grenade", kGrenade, "Nade", "Crate", {}, {.ammo = true}},
      {"grenades with the money grenade", kMoneyGrenade, "Nade", "Crate", {}, {}},
      {"grenades with a gun", kRevolver, "Nade", "Crate", {}, {}},
      {"a house door", kRevolver, "HDoor", "Door", {}, {.door = true}},
      {"a property sign", kHands, "Propt", "Board", {}, {.garage = true}},
      {"something to use", kHands, "Act", "Switch", {}, {.interact = true}},
      {"scenery", kHands, "Untagged", "Wall", {}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Hold(c.gun);
    engine::GameObject* thing = Prop(c.name, c.tag, 4.0f);
    if (c.onTrial.has_value()) thing->AddComponent<GunId>()->tempUnlock = *c.onTrial;
    // Raised after the prop is placed, so a button that reads hidden afterwards was hidden by a
    // look, not left over from the case before.
    ShowAll();
    // Slightly longer than the tenth of a second between looks, so at least one falls within it.
    Wait(0.12);
    EXPECT_EQ(Read(), c.expected);
    engine::Destroy(thing);
    // Gives the removal a frame to take effect, so the old prop doesn't stand in front of the next
    // one.
    Wait(kViewFrame);
  }
}

TEST_F(Probe, NothingInViewHidesEveryButton) {
  // The repeating call is registered by the method's name, so renaming the method has to reach
  // this text too.
  EXPECT_TRUE(grabber->IsInvoking("CheckPickup")) << "the probe runs from the first frame";
  ShowAll();
  Wait(0.12);
  EXPECT_EQ(Read(), Buttons{});
}

TEST_F(Probe, LooksTenTimesASecond) {
  engine::GameObject* door = Prop("Door", "HDoor", 4.0f);
  double waited = 0.0;
  // The limit of 0.5 s ends the loop if the door is never offered, and the assertion after it
  // reports that.
  while (!Read().door && waited < 0.5) {
    Wait(kViewFrame);
    waited += kViewFrame;
  }
  ASSERT_TRUE(Read().door);
  // Allows 0.13 s: one full interval, plus a frame and a half for the frame grid and for rounding
  // in the added-up time.
  EXPECT_LE(waited, 0.1 + kViewFrame * 1.5) << "seen at the next look";
  // A look has just been taken: the next one is a tenth of a second away.
  engine::Destroy(door);
  // At 0.06 s the old answer still stands. After the second wait 0.12 s have passed, which is
  // beyond the next look.
  Wait(0.06);
  EXPECT_TRUE(Read().door) << "nothing changes between two looks";
  Wait(0.06);
  EXPECT_FALSE(Read().door);
}

TEST_F(Probe, ACrateAlreadyOnASpringOffersNoGrab) {
  engine::GameObject* crate = Prop("Crate", "Phzx", 4.0f);
  // Kinematic, so the crate doesn't fall out of view before the probe looks.
  crate->AddComponent<engine::Rigidbody>()->SetIsKinematic(true);
  crate->AddComponent<engine::SpringJoint>();
  Wait(0.12);
  EXPECT_EQ(Read(), Buttons{});
}

TEST_F(Probe, WhileHoldingOnlyTheGrabButtonIsOffered) {
  // Both props lie on the same line of sight, so the nearer crate hides the door until it is
  // dropped.
  Prop("Crate", "Phzx", 3.0f);
  Prop("Door", "HDoor", 6.0f);
  Wait(0.12);
  ASSERT_TRUE(Read().grab);
  player->Grab();
  ASSERT_TRUE(grabber->IsGrabbing);
  // Long enough for about ten looks with the crate on its spring. A crate on a spring that isn't
  // held gets no grab button, as the test above shows, so holding has to be treated apart.
  Wait(1.0);
  EXPECT_EQ(Read(), Buttons{.grab = true}) << "the held crate is on a spring, yet it can be dropped";
  player->Drop();
  Wait(0.5);  // the crate falls out of view: the door behind it is seen again
  EXPECT_EQ(Read(), Buttons{.door = true});
}

TEST_F(Probe, ViewRayReachesGrabDistanceAndTheFocusRayFarther) {
  engine::GameObject* far = Prop("FarSign", "Untagged", 30.0f, engine::Vector3(2, 2, 0.5f));
  Wait(kViewFrame);
  EXPECT_EQ(grabber->GetObjectInView(), nullptr) << "30 m is beyond the 20 m reach";
  EXPECT_EQ(grabber->GetObjecttoFocus(), far);

  engine::GameObject* near = Prop("NearSign", "Untagged", 5.0f);
  near->SetLayer(9);
  // Clears bit 9 and leaves the other layers in, so the focus ray passes through the near sign.
  // The view ray still stops at it, which shows that it doesn't follow this mask.
  grabber->focusLayer = ~(1 << 9);
  Wait(kViewFrame);
  EXPECT_EQ(grabber->GetObjectInView(), near);
  EXPECT_EQ(grabber->GetObjecttoFocus(), far) << "the focus ray sees through layers it leaves out";
}

}  // namespace
}  // namespace game
