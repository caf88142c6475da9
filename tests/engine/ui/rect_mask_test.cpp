// Rect masks: the screen rectangle a graphic is clipped to, and pointers that miss the
// parts of a graphic its masks cut away (a minimap's buttons outside its frame).

#include <algorithm>
#include <optional>

#include "engine/ui/rect_mask_2d.h"
#include "ui_fixture.h"

namespace engine::testing {
namespace {

struct ClipCase {
  const char* name;
  bool outerEnabled;
  bool innerEnabled;
  bool outerActive;
  float scale;        // the canvas's scale factor
  float outerTurn;    // degrees about the screen's normal
  Vector2 innerAt;    // the inner mask's position in the outer one
  std::optional<Rect> clip;
};
void PrintTo(const ClipCase& c, std::ostream* os) { *os << c.name; }

class MaskClip : public UiTest, public ::testing::WithParamInterface<ClipCase> {};

// Outer mask 400 x 200 on the canvas centre (800, 450); inner mask 200 x 400 inside it;
// the graphic inside the inner one.
TEST_P(MaskClip, GraphicIsClippedToTheMasksAboveIt) {
  const ClipCase& c = GetParam();
  canvas->SetScaleFactor(c.scale);
  GameObject* outer = Panel("Outer", nullptr, {0, 0}, {400, 200});
  outer->transform()->SetLocalRotation(Quaternion::Euler(0, 0, c.outerTurn));
  outer->AddComponent<RectMask2D>()->SetEnabled(c.outerEnabled);
  GameObject* inner = Panel("Inner", outer->transform(), c.innerAt, {200, 400});
  inner->AddComponent<RectMask2D>()->SetEnabled(c.innerEnabled);
  GameObject* map = Panel("Map", inner->transform(), {0, 0}, {2000, 2000});
  outer->SetActive(c.outerActive);

  const std::optional<Rect> clip = map->GetComponent<Image>()->ClipRect();
  ASSERT_EQ(clip.has_value(), c.clip.has_value());
  if (!clip) return;
  EXPECT_NEAR(clip->xMin(), c.clip->xMin(), 1e-3f);
  EXPECT_NEAR(clip->yMin(), c.clip->yMin(), 1e-3f);
  EXPECT_NEAR(clip->xMax(), c.clip->xMax(), 1e-3f);
  EXPECT_NEAR(clip->yMax(), c.clip->yMax(), 1e-3f);
}

INSTANTIATE_TEST_SUITE_P(
    UiTest, MaskClip,
    ::testing::Values(
        ClipCase{"OneMask", true, false, true, 1.0f, 0.0f, {150, 0}, Rect(600, 350, 400, 200)},
        ClipCase{"NestedMasksIntersect", true, true, true, 1.0f, 0.0f, {150, 0}, Rect(850, 350, 150, 200)},
        ClipCase{"DisjointMasksHideEverything", true, true, true, 1.0f, 0.0f, {500, 0}, Rect(1200, 350, 0, 200)},
        ClipCase{"DisabledMasksClipNothing", false, false, true, 1.0f, 0.0f, {150, 0}, std::nullopt},
        ClipCase{"InactiveMaskObjectClipsNothing", true, true, false, 1.0f, 0.0f, {150, 0}, std::nullopt},
        // Canvas units are two pixels each: the mask covers 800 x 400 pixels.
        ClipCase{"ScaledCanvas", true, false, true, 2.0f, 0.0f, {150, 0}, Rect(400, 250, 800, 400)},
        // A quarter turn stands the 400 x 200 mask on end; the inner mask turns with it.
        ClipCase{"TurnedMaskClipsToItsBounds", true, false, true, 1.0f, 90.0f, {150, 0}, Rect(700, 250, 200, 400)},
        // The inner one, turned too, lies 400 x 200 around (800, 600).
        ClipCase{"TurnedMasksIntersectTheirBounds", true, true, true, 1.0f, 90.0f, {150, 0},
                 Rect(700, 500, 200, 150)}),
    [](const auto& tp) { return std::string(tp.param.name); });

TEST_F(UiTest, MaskDoesNotClipItsOwnObjectAndIgnoresGraphicsBesideIt) {
  GameObject* frame = Panel("Frame", nullptr, {0, 0}, {100, 100});
  frame->AddComponent<RectMask2D>();
  GameObject* beside = Panel("Beside", nullptr, {300, 0}, {100, 100});
  EXPECT_FALSE(frame->GetComponent<Image>()->ClipRect().has_value());
  EXPECT_FALSE(beside->GetComponent<Image>()->ClipRect().has_value());
}

struct PointerCase {
  const char* name;
  bool maskEnabled;
  Vector2 buttonAt;  // on the map, from the frame's centre
  int buttonClicks;
  int backdropClicks;
};
void PrintTo(const PointerCase& c, std::ostream* os) { *os << c.name; }

class MaskPointer : public UiTest, public ::testing::WithParamInterface<PointerCase> {};

// A 200 x 200 frame over a backdrop button; inside it a map far bigger than the frame,
// holding one button.
TEST_P(MaskPointer, ButtonOutsideTheFrameCannotBeClicked) {
  const PointerCase& c = GetParam();
  MakeButton("Backdrop", nullptr, {0, 0}, {1600, 900}, &otherClicks);
  GameObject* frame = Panel("Frame", nullptr, {0, 0}, {200, 200});
  frame->GetComponent<Image>()->raycastTarget = false;
  frame->AddComponent<RectMask2D>()->SetEnabled(c.maskEnabled);
  GameObject* map = Panel("Map", frame->transform(), {0, 0}, {1200, 800});
  Button* button = MakeButton("Marker", map->transform(), c.buttonAt, {60, 60}, &clicks);

  driver->Click(button->gameObject());
  EXPECT_EQ(clicks, c.buttonClicks);
  EXPECT_EQ(otherClicks, c.backdropClicks);
  // What is cut away is not under the pointer at all: the map, there, neither.
  const std::vector<GameObject*> hits = EventSystem::current().RaycastAll(Screen(c.buttonAt));
  const bool mapHit = std::find(hits.begin(), hits.end(), map) != hits.end();
  EXPECT_EQ(mapHit, c.buttonClicks == 1);
}

INSTANTIATE_TEST_SUITE_P(UiTest, MaskPointer,
                         ::testing::Values(PointerCase{"InsideTheFrame", true, {40, -40}, 1, 0},
                                           // The pointer goes through to the backdrop.
                                           PointerCase{"OutsideTheFrame", true, {300, 0}, 0, 1},
                                           // Just past the frame's right edge (at 100).
                                           PointerCase{"JustPastTheEdge", true, {130, 0}, 0, 1},
                                           PointerCase{"MaskDisabled", false, {300, 0}, 1, 0}),
                         [](const auto& tp) { return std::string(tp.param.name); });

TEST_F(UiTest, MaskFollowsTheFrameAsItMoves) {
  GameObject* frame = Panel("Frame", nullptr, {0, 0}, {200, 200});
  frame->AddComponent<RectMask2D>();
  GameObject* map = Panel("Map", frame->transform(), {0, 0}, {1200, 800});
  Button* button = MakeButton("Marker", map->transform(), {300, 0}, {60, 60}, &clicks);
  driver->Click(button->gameObject());
  EXPECT_EQ(clicks, 0);

  RectTransform::Of(frame)->SetSizeDelta({800, 200});  // now reaches x = 400
  driver->Click(button->gameObject());
  EXPECT_EQ(clicks, 1);
}

}  // namespace
}  // namespace engine::testing
