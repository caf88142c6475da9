// The display's weapon controls on foot: the fire button the character's gun reads, the
// two weapon buttons with the held weapon's icon and counter between them, all laid out
// clear of each other and of the crosshair.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/math/rect.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "game/core/game_manager.h"
#include "game/ui/touch_controls.h"
#include "game/weapons/shooter.h"
#include "tests/game/scenes/city_display.h"

namespace game {
namespace {

using testing::CityDisplay;

// Checks the on-foot weapon controls from both ends: the object on the display and the state the
// character's Shooter sees. Presses go through the driver to a control found by name under this
// path, and the outcome is read from TouchControls or from currGunId. The layout test needs no
// input; it compares screen rectangles. The tutorial is closed before controls are pressed or
// measured.
constexpr const char* kButtons = "Controls/FPSControls/Buttons/";

// Built from two opposite world corners, so controls under different parents can be compared in
// one space. It fits rects that are not rotated.
engine::Rect ScreenRect(engine::GameObject& object) {
  const auto corners = engine::RectTransform::Of(&object)->GetWorldCorners();
  return engine::Rect::MinMaxRect(corners[0].x, corners[0].y, corners[2].x, corners[2].y);
}

struct WeaponControls : CityDisplay {
  // Gives null when there is no such control, which the test for the removed button relies on.
  engine::GameObject* Control(const std::string& name) const { return Part((kButtons + name).c_str()); }
};

TEST_F(WeaponControls, TheFireButtonHoldsWhileAFingerIsOnIt) {
  CloseTutorial();
  const Shooter* shooter = GameManager::Instance()->shooter.get();
  ASSERT_NE(shooter, nullptr);
  // Taken from the gun's own field and not looked up by name; the comparison that follows proves
  // that the button on the display is the one the gun reads.
  TouchControls* fire = shooter->Firetouch.get();
  ASSERT_NE(fire, nullptr);
  EXPECT_EQ(fire->gameObject(), Control("FireButton"));
  ASSERT_NE(fire->GetComponent<engine::Image>(), nullptr);
  // Without a raycast target the image would let the finger through and the button would never see
  // the press.
  EXPECT_TRUE(fire->GetComponent<engine::Image>()->raycastTarget) << "takes presses";
  EXPECT_FALSE(fire->GetComponent<engine::Image>()->sprite.empty()) << "round";
  driver->Press(fire->gameObject());
  EXPECT_TRUE(fire->active());
  // Several frames with no new press: the button must report a held state and not a pulse at the
  // moment of touching.
  h.Step(3, testing::kDisplayFrame);
  EXPECT_TRUE(fire->active()) << "held";
  driver->Release();
  EXPECT_FALSE(fire->active());
}

TEST_F(WeaponControls, TwoWeaponButtonsTakeThePlaceOfTheOldOne) {
  EXPECT_EQ(Control("SwitchWeaponButton"), nullptr);
  // The captions are part of the check because they are what tells the two otherwise similar
  // buttons apart.
  for (const auto& [name, caption] : {std::pair{"PrevWeaponButton", "<"}, std::pair{"NextWeaponButton", ">"}}) {
    engine::GameObject* button = Control(name);
    ASSERT_NE(button, nullptr) << name;
    EXPECT_NE(button->GetComponent<engine::Button>(), nullptr) << name;
    const auto* text = button->GetComponentInChildren<engine::Text>();
    ASSERT_NE(text, nullptr) << name;
    EXPECT_EQ(text->text(), caption);
  }

  // They cycle the character's weapons: Jack's revolver after the hands, and back.
  CloseTutorial();
  const Shooter* shooter = GameManager::Instance()->shooter.get();
  ASSERT_NE(shooter, nullptr);
  // The steps below count from weapon 0, so any other starting weapon must stop the test here.
  ASSERT_EQ(shooter->currGunId, 0);
  driver->Click(Control("NextWeaponButton"));
  EXPECT_EQ(shooter->currGunId, 1);
  // Coming back from 1 to 0 shows that the two buttons move in opposite directions; one that only
  // went forward would not prove it.
  driver->Click(Control("PrevWeaponButton"));
  EXPECT_EQ(shooter->currGunId, 0);
}

TEST_F(WeaponControls, OnFootControlsStayClearOfEachOtherAndTheCrosshair) {
  CloseTutorial();
  const std::vector<std::string> names = {"JumpButton",       "FireButton",       "AimButton",
                                          "CrouchButton",     "ProneButton",      "PrevWeaponButton",
                                          "NextWeaponButton", "BulletCountText", "WeaponIcons"};
  std::vector<engine::Rect> rects;
  for (const std::string& name : names) {
    engine::GameObject* control = Control(name);
    ASSERT_NE(control, nullptr) << name;
    // Rects are stored in the order of names, so one index serves both in the checks and their
    // messages.
    rects.push_back(ScreenRect(*control));
    // An empty rectangle overlaps nothing, so a control with no width would pass the checks below
    // without being laid out.
    EXPECT_GT(rects.back().width, 0.0f) << name;
  }
  for (size_t a = 0; a < rects.size(); ++a) {
    // Starting at a + 1 compares a pair once and never a control with itself: nine controls make
    // 36 pairs.
    for (size_t b = a + 1; b < rects.size(); ++b) {
      EXPECT_FALSE(rects[a].Overlaps(rects[b])) << names[a] << " and " << names[b];
    }
  }
  const engine::Rect crosshair = ScreenRect(*Part("Hud/Centre/Crosshair"));
  // The rect of the UI's root object stands for the screen's bounds, in the same space as the
  // controls.
  const engine::Rect screen = ScreenRect(*ui->gameObject());
  for (size_t i = 0; i < rects.size(); ++i) {
    EXPECT_FALSE(rects[i].Overlaps(crosshair)) << names[i];
    EXPECT_GE(rects[i].xMin(), screen.xMin()) << names[i];
    EXPECT_LE(rects[i].xMax(), screen.xMax()) << names[i];
    EXPECT_GE(rects[i].yMin(), screen.yMin()) << names[i];
    EXPECT_LE(rects[i].yMax(), screen.yMax()) << names[i];
  }
}

}  // namespace
}  // namespace game
